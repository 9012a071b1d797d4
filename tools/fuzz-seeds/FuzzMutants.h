#pragma once
// Mutants of a fuzz target's inputs drawn from a seed alone: the CI smoke runs
// them in place of the fuzzer's own mutations, whose choices follow the
// coverage each run happens to see, so that a commit's verdict depends on its
// code and not on the machine that runs it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzmutants {

using Bytes = std::vector<uint8_t>;

// No input may be longer.
constexpr size_t kMaxLength = size_t(1) << 20;

class MutantSource {
public:
    // No mutant is longer than max(4096, the longest input), the length the
    // fuzzer allows by default.
    MutantSource(std::vector<Bytes> inputs, std::vector<std::string> words, uint64_t seed);
    // Mutant number `index` of the inputs (none: of a few random bytes), never
    // empty: one to five edits (bytes erased, inserted, repeated, changed, flipped,
    // shuffled; an integer, binary or written, set to a boundary value; a part
    // copied; a cut with another input; a dictionary word put in; a cut-off
    // end). The same inputs, words, seed and index give the same bytes on
    // every machine.
    Bytes At(uint64_t index) const;
    size_t MaxLength() const { return m_maxLength; }

private:
    std::vector<Bytes> m_inputs;
    std::vector<std::string> m_words;
    uint64_t m_seed;
    size_t m_maxLength;
};

// The words of a fuzzer dictionary: one quoted word per line, with an optional
// name= before it; \\, \" and \xNN escapes; '#' starts a comment line. False
// with the line's number on anything else.
bool ParseDictionary(const std::string& text, std::vector<std::string>& words, std::string& error);

// The inputs a fuzzer's list file names (paths separated by commas or line
// ends, in that order) and the words of a dictionary file. False with a reason
// on a file that cannot be read, an input longer than kMaxLength or a bad
// dictionary line.
bool ReadInputList(const std::string& listFile, std::vector<Bytes>& inputs, std::string& error);
bool ReadDictionary(const std::string& dictFile, std::vector<std::string>& words, std::string& error);

}  // namespace fuzzmutants
