#include "os/CommandLine.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// True when SplitCommandLine gives `arg` back from the bare text.
bool fitsUnquoted(const std::string& arg)
{
    if (arg.empty() || arg[0] == '"')
        return false;
    for (char c : arg)
        if (isBlank(c) || c == '\0')
            return false;
    return true;
}

// True when SplitCommandLine gives `arg` back from `"arg"`: no quote inside
// may be followed by a blank or tab, since that would end the field.
bool fitsQuoted(const std::string& arg)
{
    for (size_t i = 0; i < arg.size(); ++i) {
        if (arg[i] == '\0')
            return false;
        if (arg[i] == '"' && i + 1 < arg.size() && isBlank(arg[i + 1]))
            return false;
    }
    return true;
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& args, bool* intact)
{
    bool ok = true;
    std::string out;
    for (const std::string& arg : args) {
        if (!out.empty())
            out += ' ';
        if (fitsUnquoted(arg)) {
            out += arg;
            continue;
        }
        if (!fitsQuoted(arg))
            ok = false;
        out += '"';
        out += arg;
        out += '"';
    }
    // An empty first argument still gives `""`, so `out` being empty means no arguments.
    if (intact)
        *intact = ok;
    return out;
}

std::string JoinCommandLine(int argc, char** argv, bool* intact)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc && argv; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return JoinCommandLine(args, intact);
}

std::vector<std::string> SplitCommandLine(const std::string& text)
{
    enum State { Between, Unquoted, Quoted };
    std::vector<std::string> fields;
    std::string field;
    State state = Between;
    // Bytes after a zero byte do not belong to the text.
    const size_t end = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        switch (state) {
        case Between:
            if (isBlank(c))
                break;
            if (c == '"') {
                state = Quoted;
            } else {
                field.assign(1, c);
                state = Unquoted;
            }
            break;
        case Unquoted:
            if (isBlank(c)) {
                fields.push_back(std::move(field));
                field.clear();
                state = Between;
            } else {
                field += c;
            }
            break;
        case Quoted:
            if (c == '"' && (i + 1 == end || isBlank(text[i + 1]))) {
                fields.push_back(std::move(field));
                field.clear();
                state = Between;
            } else {
                field += c;
            }
            break;
        }
    }
    if (state != Between && !field.empty())
        fields.push_back(std::move(field));
    return fields;
}
