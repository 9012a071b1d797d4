// The program's command line as one text and back.
//
// The launch parameters are read from one command-line text that is split by
// the launcher's rules (fields separated by blanks or tabs, a field may be
// enclosed in double quotes). SplitCommandLine is that scanner:
//   - leading blanks/tabs are skipped; an empty text gives no fields;
//   - between fields, a double quote starts a quoted field (the quote is
//     dropped), any other byte starts an unquoted field;
//   - an unquoted field ends at a blank or tab; a double quote inside it is
//     an ordinary byte;
//   - a quoted field ends at a double quote that is the last byte or is
//     followed by a blank or tab (the field is kept even when empty); a
//     double quote followed by anything else is an ordinary byte;
//   - a field still open at the end is kept when it is not empty;
//   - a zero byte ends the text.
// Backslashes are ordinary bytes everywhere (Windows folder names end in '\').
//
// JoinCommandLine writes argv[1..argc-1] (argv[0], the program name, is left
// out) so that SplitCommandLine gives the same arguments back: an argument is
// written as it stands when it is not empty, holds no blank or tab and does
// not begin with a double quote; otherwise it is enclosed in double quotes.
// One kind of argument cannot be written for this scanner at all: one holding
// a double quote directly followed by a blank or tab. Such an argument is
// still written quoted (and will split at that point); `intact`, when given,
// is set to false in that case and to true otherwise.
#pragma once

#include <string>
#include <vector>

std::string JoinCommandLine(int argc, char** argv, bool* intact = nullptr);
// The same for a list of arguments (no program name in it).
std::string JoinCommandLine(const std::vector<std::string>& args, bool* intact = nullptr);
std::vector<std::string> SplitCommandLine(const std::string& text);
