#pragma once
// The process-wide table of open image libraries, keyed by their path relative
// to the resource root, and the package passwords. No locks: set-up, reads and
// shutdown are kept from overlapping by the resource service.
#include <cstdint>
#include <string>
#include <vector>

#include "res/archive/RDFile.h"

// Closes everything, checks and stores the root, loads the password file and
// opens every library under root/data/ and root/<extra folder>.
bool RDInit(const std::u16string& root, const std::vector<std::u16string>& extraFolders,
            std::vector<std::u16string>& outKeys, const std::u16string& passwordFile, std::u16string& outError);
// Forgets the root and deletes every reader; the password table stays.
void RDCloseAll();
// Opens one library and registers it under the given key (or its path relative
// to the root). Null when the key is taken (replace false), the path is not
// under the root, or no reader accepts the file. The table owns the reader.
RDFile* RDOpenFile(const std::u16string& path, bool replace, const std::u16string& password,
                   const std::u16string& key);
bool RDLoadPasswordFile(const std::u16string& path, std::u16string& outError);
bool RDReadImage(const std::u16string& key, int32_t index, std::vector<uint8_t>& out);

// The password of packages the password file does not name (a setting; the
// default is the format's usual one).
void RDSetDefaultPassword(const std::string& password);
const std::string& RDGetDefaultPassword();

// The registered reader under a key (after the same normalisation as reads), or null.
RDFile* RDFindFile(const std::u16string& key);
