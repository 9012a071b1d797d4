#pragma once
// The chosen server and role, and the login values remembered between runs in
// the engine's key-value store (account and password only while the
// remember-password box is on; stored in the encoded form).
#include <cstdint>
#include <string>

struct LoginSelection {
    int32_t selectionNumber = -1;   // server last chosen on the server-selection screen
    std::string serverText;         // text 1: that server's name
    std::string account;            // text 2: account typed on the login screen
    std::string password;           // text 3: password typed on the login screen
    std::string platformAccount;    // text 4: account returned by the platform login
    std::string currentAccount;     // account of the last login request (sent to the game gateway); never stored
    uint8_t rememberPassword = 0;   // flag 1
    uint8_t agreementAccepted = 0;  // flag 2
    std::string machineId;          // text 5: set at load, never stored
    std::string serverName;         // window title, scripts
    std::string text7;
    std::string roleName;           // chosen role name: set by role selection, emptied when it opens
    std::string loginExtraText;     // the login request's extra JSON text (compact), sent again by the run-login; never stored
    int32_t gameServerPort = 0;     // base name of the server option file
    int32_t values[3] = {0, 0, 0};
    std::string characterId;        // base name of the player files
    int32_t lastValue = 0;
    // The game session number (from the game gateway) and the chosen role's id.
    int32_t gameSession = 0;
    uint64_t roleId = 0;
};

// The store's key names.
namespace RememberedLoginKeys {
extern const char* const kMarker;
extern const char* const kSelection;
extern const char* const kServerText;
extern const char* const kAccount;
extern const char* const kPassword;
extern const char* const kPlatformAccount;
extern const char* const kRemember;
extern const char* const kAgreement;
}  // namespace RememberedLoginKeys

// Keeps the stored account and password from scripts (the store refuses
// those keys to a script call); called where the script modules are installed.
void KeepRememberedLoginFromScripts();
// Fills the record once at start-up (the machine identifier always, the rest
// only when a save has happened before).
void LoadRememberedLogin(LoginSelection& login);
// Writes every stored field at once and flushes the store; with the remember box
// off the account and password are emptied first (in the record as well).
void SaveRememberedLogin(LoginSelection& login);
