// Where the game keeps its settings file.
#pragma once

#include <filesystem>

namespace engine {

inline constexpr const char* kSettingsFileName = "settings.db";

// "$XDG_DATA_HOME/ironsink", or "$HOME/.local/share/ironsink" when XDG_DATA_HOME is unset, empty
// or not an absolute path. Created when missing; a folder that cannot be made shows up later, as a
// settings file that cannot be opened.
std::filesystem::path DefaultSettingsFolder();

// The same choice from the two values (null when unset), without touching the disk. With no usable
// home either, the folder is "ironsink" in the working folder.
std::filesystem::path SettingsFolderFrom(const char* xdg_data_home, const char* home);

}  // namespace engine
