#pragma once
// Path, file, text, code-page and zlib helpers of the image-library layer.
// Paths are UTF-16; they reach the file system as UTF-8 (RDNativePath).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every '\' becomes '/'; with trailingSlash a '/' is appended when missing,
// without it one trailing '/' is removed.
void RDNormalizePath(std::u16string& path, bool trailingSlash);
// Characters after the last '.'; empty when there is none or a '/' follows it.
std::u16string RDGetExtension(const std::u16string& path);
// Replaces (or appends) the extension; returns the new path.
std::u16string RDReplaceExtension(std::u16string& path, const std::u16string& extension);
// The one lowering of keys, lookups and password-file keys: towlower per unit.
void RDToLower(std::u16string& text);
// Breadth-first listing of regular files whose lowered extension is in the list
// (all files for an empty list). Each folder's entries are taken in name order;
// folder symlinks are not followed. A folder that does not exist leaves out
// untouched; one that cannot be listed throws std::runtime_error.
void RDListFiles(const std::u16string& folder, std::vector<std::u16string>& out,
                 std::vector<std::u16string>& extensions);

// UTF-8 form handed to the file system.
std::string RDNativePath(const std::u16string& path);
// True when something exists at the path (a failed test is false).
bool RDPathExists(const std::u16string& path);

// Whole file (false when missing, 4 GiB or larger, or unreadable).
bool RDReadFileA(const std::string& path, std::vector<uint8_t>& out);
// At most limit bytes from the start; an empty file gives false.
bool RDReadFileW(const std::u16string& path, std::vector<uint8_t>& out, size_t limit);
bool RDReadFileToString(const std::string& path, std::string& out);

// Cuts at every delimiter, empty pieces dropped; returns the number of pieces.
size_t RDSplit(const std::string& text, const std::string& delimiter, std::vector<std::string>& out);
// Cuts at '\n', one '\r' before it (or at the very end) dropped, empty lines dropped.
size_t RDSplitLines(const std::string& text, std::vector<std::string>& out);
// The pattern with its "{}" replaced by the argument.
std::u16string RDFormatWide1(const std::u16string& pattern, const std::u16string& argument);

// UTF-16 to GBK; empty input or a rejected conversion gives "".
std::string WideToGbk(const std::u16string& text);

// zlib at the default level; the out bytes end exactly at the stream's end.
bool RDZlibCompress(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out);
// One complete zlib stream. Output larger than limit is refused (a hostile
// stream cannot make the buffer grow without bound).
bool RDZlibUncompress(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out,
                      size_t limit = size_t(256) << 20);
// One complete zlib stream of at most limit bytes, of which only the first keep
// go to out; the rest is inflated (the stream is checked to its end) and dropped.
bool RDZlibUncompressHead(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out, size_t keep,
                          size_t limit = size_t(256) << 20);
