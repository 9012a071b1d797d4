#pragma once
// Starting corpora for the fuzz targets that read frames, zip payloads and
// workbooks: valid inputs made by our own writers (the frame encoder, minizip's
// writer), so the fuzzers begin past the formats' headers.
#include <string>

// Fills <folder>/fuzz_frame, <folder>/fuzz_zip, <folder>/fuzz_workbook and <folder>/fuzz_fnt and writes
// the zip-signature dictionaries <folder>/fuzz_zip.dict and <folder>/fuzz_workbook.dict.
// False with a reason when a folder or file cannot be written.
bool WriteFuzzSeeds(const std::string& folder, std::string& error);
