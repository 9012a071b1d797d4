#pragma once
// The settings service: the launch parameters and, later, the other settings
// records of the client.
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "settings/LaunchParameters.h"

// The launcher's field scanner (blanks / tabs, double-quoted fields). Clears out.
void SplitCommandLine(const std::string& text, std::vector<std::string>& out);

// Sets up the live-stream link when the program is started as a live-stream game.
// True when there is nothing to do or the link is up; false after a message box.
// Replaceable so the link can be provided by its own module.
extern bool (*g_pfnConnectLiveStreamIpc)(const std::string& commandLineUtf8);

class ZRSettings : public ZRService {
public:
    ZRSettings();
    ~ZRSettings() override;

    // Parses the launcher's command line (without the program name). False means
    // the start must be abandoned; the player has been told in a message box.
    bool ParseCommandLine(const std::u16string& commandLine);
    void ParseLaunchParams(const std::string& field);
    bool CheckResourceRoot();
    void ApplyLaunchIntent(const std::string& intent);

    LaunchParameters& GetLaunchParameters() { return m_launchParams; }
    const LaunchParameters& GetLaunchParameters() const { return m_launchParams; }

    LaunchParameters m_launchParams;
};
