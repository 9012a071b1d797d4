#pragma once
// The imglib command line:
//   imglib make DIR                      demo libraries under DIR/data and DIR/pak.txt
//   imglib list FILE [--password-file F] kind, state, count and one line per entry
//   imglib decode FILE INDEX OUT.png [--password-file F]
// Returns the process exit code (0 success, 1 failure, 2 usage).
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace imglib {

// The demo package's password, written into DIR/pak.txt by `make`.
constexpr char kDemoPassword[] = "demo-pak-2024";

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Entry `index` of the library file as RGBA8 rows, top row first; false when
// the file is no library or the entry cannot be read or decoded.
bool ReadImageRgba(const std::string& file, int32_t index, const std::string& passwordFile,
                   std::vector<uint8_t>& rgba, int16_t& width, int16_t& height);

}  // namespace imglib
