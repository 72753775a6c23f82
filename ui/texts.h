#pragma once

// The texts the window and its dialogs show that the code sets, word for word as the user
// reads them. Captions and names laid out in Unit1.ui stay there.

#include "engine/texts.h"

namespace flimbrel::texts {

// The open dialog and its preview.
inline constexpr const char* kOpenTitle = "Open";
inline constexpr const char* kLookIn = "Look &in:";
inline constexpr const char* kFileName = "File &name:";
inline constexpr const char* kFilesOfType = "Files of type:";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kForward = "Forward";
inline constexpr const char* kShowHidden = "Show &Hidden Files";
inline constexpr const char* kParentFolder = "Parent Directory";
inline constexpr const char* kComputer = "Computer";  // the places entry for the root folder
inline constexpr const char* kPlaces = "Places";      // the lists' names for screen readers
inline constexpr const char* kFolderEntries = "Files";
inline constexpr const char* kNameColumn = "Name";
inline constexpr const char* kSizeColumn = "Size";
inline constexpr const char* kTypeColumn = "Type";
inline constexpr const char* kDateColumn = "Date Modified";
inline constexpr const char* kFolderType = "Folder";
inline constexpr const char* kLoadingFolder = "Loading\u2026";
inline constexpr const char* kUnreadableFolder = "This folder cannot be read.";
inline constexpr const char* kMissingFolder = "This folder does not exist.";
inline constexpr const char* kNotAFolder = "This is a file, not a folder.";
// After the first names of a long selection in the name box: how many more there are.
inline constexpr const char* kMoreNames = " \u2026 and %1 more";
inline constexpr const char* kPictureSize = " (%1x%2)";  // width, height

// The About box's button.
inline constexpr const char* kOk = "OK";

}  // namespace flimbrel::texts
