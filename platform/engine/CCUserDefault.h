#pragma once
// Persistent key-value store. Values live in memory; flush() writes them to a
// JSON file (atomically, mode 0600). destroyInstance() flushes unsaved
// changes. The file is read when the instance is created.
//
// File format: one JSON object, key -> value. Bools, integers and floating
// values are JSON bools and numbers; UTF-8 texts are JSON strings; Data (and
// texts that are not valid UTF-8) are objects {"type": "data"|"string",
// "base64": "..."}. A getter converts a stored value of another type (a
// number read as text, a text read as a number with atoi/atof rules, ...).
// An unreadable or malformed file is logged and treated as empty; before the
// first write replaces it, it is kept as "<file>.bad" (mode 0600) and logged.
//
// Keys are zero-terminated texts; a null key is ignored (getters give the default).
// Main thread only.
//
// The store holds the client's remembered login, which scripts must not
// read: keys the client names (keepKeysFromScripts) are refused to a script
// call, and the store's files are refused to scripts by the file rule
// (FileUtils::scriptPrivateFiles), which the store itself passes
// (FileUtils::PrivateFileAccess).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/CCData.h"

namespace cocos2d {

class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();
    // The store, or null while none is made (makes none).
    static UserDefault* peekInstance();

    // The store's file; default "<writable path>UserDefault.json". Changing it
    // while an instance exists flushes that instance and reloads from the new file.
    static void setFilePath(const std::string& path);
    static std::string getFilePath();
    // The files holding the store's values: the file path, the one the store
    // was read from (when that differs) and the copies kept of unreadable ones
    // ("<file>.bad").
    static std::vector<std::string> getStoreFiles();
    // Keeps the files above among the scripts' private files for the rest of
    // the process (FileUtils::keepScriptPrivateFile): called when the store
    // loads and before its file or the writable folder changes, so a store
    // left behind stays as private as the live one.
    static void keepStoreFiles();

    // Keys the client keeps from scripts (its remembered login): during a
    // script call a getter of one answers its default, a setter or a delete
    // changes nothing, each with a log line naming the key, never the value.
    static void keepKeysFromScripts(const std::vector<std::string>& keys);
    // Names kept for scripts: the same file path / whether that file exists.
    static std::string getXMLFilePath() { return getFilePath(); }
    static bool isXMLFileExist();

    // Missing key: false, 0, 0.0, "" or null Data.
    bool getBoolForKey(const char* key);
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key);
    virtual float getFloatForKey(const char* key, float defaultValue);
    double getDoubleForKey(const char* key);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    std::string getStringForKey(const char* key);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);
    Data getDataForKey(const char* key);
    virtual Data getDataForKey(const char* key, const Data& defaultValue);

    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);
    virtual void setDataForKey(const char* key, const Data& value);

    virtual void deleteValueForKey(const char* key);

    // Writes the file when something changed since the last write; false on failure.
    virtual bool flush();

    virtual ~UserDefault();

protected:
    UserDefault();

private:
    void load();
    // Moves an unreadable store aside before it is overwritten; false when it
    // could not be kept (then nothing may be written).
    bool keepUnreadableFile();
    const nlohmann::json* find(const char* key) const;
    // A key kept from scripts asked for during a script call (logged).
    bool refusedToScript(const char* key, const char* use) const;

    nlohmann::json* _values;  // object
    std::string _path;
    bool _dirty = false;
    bool _unreadable = false;  // the file at _path could not be read as a store
};

}  // namespace cocos2d
