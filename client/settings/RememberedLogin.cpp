/*
 * Saves the login values that outlast a run and reads them back through the engine's key-value
 * store. The save sets a marker beside the values, and the load reads them only when that marker
 * is nonzero. The account, password and platform account are encoded on the way in and decoded on
 * the way out; the other values are stored plain.
 */
#include "settings/RememberedLogin.h"

#include "core/ZRStoredValue.h"
#include "core/ZRSystemInfo.h"
#include "engine/CCFileUtils.h"
#include "engine/CCUserDefault.h"

namespace RememberedLoginKeys {
const char* const kMarker = "ZRLogin.Saved";
const char* const kSelection = "ZRLogin.ServerIndex";
const char* const kServerText = "ZRLogin.ServerName";
const char* const kAccount = "ZRLogin.Account";
const char* const kPassword = "ZRLogin.Secret";
const char* const kPlatformAccount = "ZRLogin.PlatformAccount";
const char* const kRemember = "ZRLogin.Remember";
const char* const kAgreement = "ZRLogin.Agreement";
}  // namespace RememberedLoginKeys

using namespace RememberedLoginKeys;

void KeepRememberedLoginFromScripts() {
    // The account and password are the client's alone: a script could send them out.
    cocos2d::UserDefault::keepKeysFromScripts({kAccount, kPassword});
}

void LoadRememberedLogin(LoginSelection& login) {
    // The client's own keys, even when a script's call led here.
    cocos2d::FileUtils::PrivateFileAccess own;
    // Set ahead of the marker check, so a first run that returns early still has it.
    login.machineId = GetMachineIdentifier();
    cocos2d::UserDefault* store = cocos2d::UserDefault::getInstance();
    // The store answers 0 for a key it lacks. Returning here keeps the record's defaults, such as
    // selectionNumber -1, which reading a missing key would turn into 0.
    if (store->getIntegerForKey(kMarker) == 0) return;
    login.account = DecodeStoredValue(store->getStringForKey(kAccount));
    login.password = DecodeStoredValue(store->getStringForKey(kPassword));
    login.platformAccount = DecodeStoredValue(store->getStringForKey(kPlatformAccount));
    login.rememberPassword = store->getBoolForKey(kRemember) ? 1 : 0;
    login.agreementAccepted = store->getBoolForKey(kAgreement) ? 1 : 0;
    login.serverText = store->getStringForKey(kServerText);
    login.selectionNumber = store->getIntegerForKey(kSelection);
}

void SaveRememberedLogin(LoginSelection& login) {
    if (!login.rememberPassword) {
        // This changes the caller's record, so a login request that needs the password must take
        // it before the save.
        login.account.clear();
        login.password.clear();
    }
    // Lives to the end of the function, so the flush is covered too.
    cocos2d::FileUtils::PrivateFileAccess own;
    cocos2d::UserDefault* store = cocos2d::UserDefault::getInstance();
    store->setIntegerForKey(kMarker, 1);
    store->setStringForKey(kAccount, EncodeStoredValue(login.account));
    store->setStringForKey(kPassword, EncodeStoredValue(login.password));
    store->setStringForKey(kPlatformAccount, EncodeStoredValue(login.platformAccount));
    store->setBoolForKey(kRemember, login.rememberPassword != 0);
    store->setBoolForKey(kAgreement, login.agreementAccepted != 0);
    store->setStringForKey(kServerText, login.serverText);
    store->setIntegerForKey(kSelection, login.selectionNumber);
    store->flush();
}
