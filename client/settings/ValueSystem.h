#pragma once
// The typed option store: every named option, every value shared with the UI
// scripts and every transient value one service leaves for another. Four typed
// maps (one name may live in several at once) and, per name, the file it is
// saved in. One store lives for the whole run, as a member of the I/O hub; all
// work happens on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct HangUpSettings;

enum class ValueOrigin : int32_t {
    None = 0,        // not saved (also what a name without an origin entry means)
    PlayerFile = 1,  // <writable>/<player base name>.vs
    ServerFile = 2,  // <writable>/<server base name>.vs
};

// Option files are named from identifiers the server sends; these keep the names
// to letters, digits and '_' so a file never leaves the writable folder.
bool IsSafeValueFileBaseName(const std::string& baseName);
// Role identifier as received -> player base name: '-', '{' and '}' removed, and
// anything outside the safe set dropped as well.
std::string MakePlayerFileBaseName(const std::string& roleIdentifier);
// "server_" + the game server's decimal port.
std::string MakeServerFileBaseName(uint16_t port);

class ValueSystem {
public:
    ValueSystem();
    ~ValueSystem();
    ValueSystem(const ValueSystem&) = delete;
    ValueSystem& operator=(const ValueSystem&) = delete;

    // The process's store (the one the I/O hub holds); null while none exists.
    static ValueSystem* GetInstance();

    // Origin 1 or 2 records the name's file; any other origin leaves it as it was.
    void SetBool(const std::string& name, bool value, int32_t origin = 0);
    void SetInt(const std::string& name, int32_t value, int32_t origin = 0);
    void SetDouble(const std::string& name, double value, int32_t origin = 0);
    void SetString(const std::string& name, const std::string& value, int32_t origin = 0);

    // A missing name shows the "ValueSystem" box (bool only when showError) and
    // gives false / 0 / 0.0 / a shared empty text.
    bool GetBool(const std::string& name, bool showError = true);
    int32_t GetInt(const std::string& name);
    double GetDouble(const std::string& name);
    const std::string& GetString(const std::string& name);

    // Untyped lookups try bool, int, double, string in that order.
    bool Has(const std::string& name) const;
    std::string GetTypeName(const std::string& name) const;
    void Remove(const std::string& name);
    // The origin recorded for the name; 0 when none.
    int32_t GetOrigin(const std::string& name) const;

    std::unordered_map<std::string, bool> SelectBoolsContaining(const std::string& text) const;
    std::vector<std::string> Dump(const std::string& filter) const;

    // The 252 client options with their defaults and bindings.
    void RegisterDefaults();
    // Replaces the int "CXX-物品-特显颜色" by the rare-colour list text.
    void SetRareColourList();
    // The settings service's hang-up record as text into "CXX-挂机" (origin 0).
    void StoreHangUpSettings();

    void Load(const std::string& baseName, int32_t origin);
    void Save(const std::string& baseName, int32_t origin) const;
    // 0 defaults, 1 player file, 2 server file, anything else nothing; then tells
    // the scripts ("zrRefreshSetup") in every case.
    void Reload(int32_t kind);
    void SaveAll();

    // The save text of one origin (what Save writes).
    std::string BuildFileText(int32_t origin) const;
    // Loads a parsed option document with the given origin (what Load does after
    // reading and parsing the file).
    void LoadDocument(const nlohmann::json& doc, int32_t origin);

    // ---- bindings filled in at start-up by the layers above ----
    // The I/O hub's two base names (read at Reload / SaveAll time).
    void BindFileNames(const std::string* playerFileName, const std::string* serverFileName);
    // The settings service's hang-up record.
    void BindHangUpSettings(HangUpSettings* record);
    HangUpSettings* GetHangUpSettings() const;
    // Compact JSON text of the Setup.json record; "{}" when not bound.
    void SetSetupJsonProvider(std::function<std::string()> provider);
    // Calls a global script function with one text argument.
    void SetScriptCaller(std::function<void(const std::string& function, const std::string& arg)> caller);

    const std::string& PlayerFileName() const;
    const std::string& ServerFileName() const;

    std::unordered_map<std::string, bool> m_mapBool;
    std::unordered_map<std::string, int32_t> m_mapInt;
    std::unordered_map<std::string, double> m_mapDouble;
    std::unordered_map<std::string, std::string> m_mapString;
    std::unordered_map<std::string, int32_t> m_mapOrigin;

private:
    void SetOrigin(const std::string& name, int32_t origin);

    const std::string* m_pPlayerFileName = nullptr;
    const std::string* m_pServerFileName = nullptr;
    HangUpSettings* m_pHangUp = nullptr;
    std::function<std::string()> m_setupJsonProvider;
    std::function<void(const std::string&, const std::string&)> m_scriptCaller;
};
