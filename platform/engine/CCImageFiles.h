// What scripts see of an image beyond its pixels: the file it was read from,
// whether its alpha is premultiplied, writing it as PNG or JPG, and the
// class-wide premultiplied-alpha switches. Kept beside the image (by its
// address, under a lock: loader threads read images too) so the image class
// itself stays as every drawing file knows it.
#pragma once

#include <string>
#include <vector>

namespace cocos2d {

class Image;

// The full path of the file the image was last read from ("" for other sources).
std::string ImageGetFilePath(const Image* image);
bool ImageHasPremultipliedAlpha(const Image* image);
// 32 with an alpha channel in the source, 24 without, 0 when empty.
int ImageGetBitPerPixel(const Image* image);
int ImageGetNumberOfMipmaps(const Image* image);
// The texture pixel format the pixels load as (decoded pixels: always RGBA8888).
int ImageGetRenderFormat(const Image* image);
// PNG, or JPG (RGB, quality 90) when the name ends in ".jpg" or ".jpeg" in any
// case; isToRGB writes a PNG without its alpha channel. Atomic; false when the
// image is empty or the file is not written.
bool ImageSaveToFile(const Image* image, const std::string& path, bool isToRGB);
// On: PNG pixels with alpha are premultiplied when read (off by default: the
// renderer blends straight alpha).
void ImageSetPNGPremultipliedAlphaEnabled(bool enabled);
bool ImageIsPNGPremultipliedAlphaEnabled();
// Kept for PVR files, which this engine does not read.
void ImageSetPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
bool ImageGetPVRImagesHavePremultipliedAlpha();

// PNG bytes of RGBA (alpha) or RGB pixels, row after row; false (logged) when
// libpng refuses them.
bool EncodePngToMemory(const unsigned char* pixels, int width, int height, bool alpha,
                       std::vector<unsigned char>& out);

// For the image's own code: the file read, the decoded PNG (premultiplied
// when the switch is on), and the image gone or reset.
void ImageRememberFile(const Image* image, const std::string& fullPath);
bool ImagePremultiplyPngIfEnabled(const Image* image, std::vector<unsigned char>& rgba, bool hasAlpha);
void ImageForgetFile(const Image* image);

}  // namespace cocos2d
