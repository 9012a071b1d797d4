/*
 * Holds the steps shared by readers that pair a data file with an index file. The probe compares
 * the two headers without loading the table. For opening, a derived reader calls ReadHeader and
 * fills m_offsets before FinishOpen, which compares the two and sets the open state; image counts
 * and offsets are given out only while IsOpen() holds.
 */
#include "res/archive/RDIndexedLibrary.h"

#include <cstring>

#include "res/archive/RDHelpers.h"
#include "res/archive/RDIndexFile.h"

bool RDProbeIndexedLibrary(const std::u16string& extension, const std::u16string& path, const char16_t* dataExtension,
                           const char16_t* indexExtension, size_t headerSize, size_t indexHeaderSize) {
    if (extension != dataExtension) return false;
    std::u16string index = path;
    RDReplaceExtension(index, indexExtension);
    if (!RDPathExists(path) || !RDPathExists(index)) return false;
    std::vector<uint8_t> data, idx;
    // A file shorter than the header is still read with success, only with fewer bytes, hence the
    // size test before byte 44 is used.
    if (!RDReadFileW(path, data, headerSize) || data.size() != headerSize) return false;
    const int32_t count = RDLe32(data.data() + 44);
    if (count < 1) return false;
    if (!RDReadFileW(index, idx, indexHeaderSize) || idx.size() != indexHeaderSize) return false;
    return RDLe32(idx.data() + 44) == count;
}

int32_t RDIndexedLibrary::GetImageCount() const { return IsOpen() ? RDLe32(m_header + 44) : 0; }

void RDIndexedLibrary::Close(uint8_t state) {
    RDFile::Close(state);
    m_offsets.clear();
}

std::u16string RDIndexedLibrary::IndexPath(const std::u16string& path, const char16_t* indexExtension) {
    std::u16string index = path;
    RDReplaceExtension(index, indexExtension);
    return index;
}

void RDIndexedLibrary::ReadHeader() {
    std::memset(m_header, 0, sizeof(m_header));
    ReadAt(0, m_header, m_nHeaderSize);
}

bool RDIndexedLibrary::FinishOpen() {
    // A negative count matches no table size, but a count of 0 would match an empty table, so
    // emptiness is tested as well.
    if (static_cast<int64_t>(m_offsets.size()) != RDLe32(m_header + 44) || m_offsets.empty()) {
        Close(RD_STATE_BAD_INDEX);
        return false;
    }
    m_nState = RD_STATE_OPEN;
    return true;
}

bool RDIndexedLibrary::EntryOffset(int32_t index, int64_t entryHeaderSize, int32_t& offset) const {
    if (!IsOpen() || index < 0 || static_cast<size_t>(index) >= m_offsets.size()) return false;
    offset = m_offsets[static_cast<size_t>(index)];
    // The last test is strict, so at least one byte must follow the entry header: with a 16-byte
    // entry header and a 1000-byte file, offset 983 passes and 984 does not. The sum is made in 64
    // bits and cannot overflow.
    return offset > 0 && offset >= static_cast<int32_t>(m_nHeaderSize) &&
           static_cast<int64_t>(offset) + entryHeaderSize < m_nFileSize;
}
