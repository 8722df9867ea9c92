// Where the tests find their data, and scratch files they may write.
#pragma once

#include <string>

// Folder of the tests' own data files (tests/data), as a Windows path.
std::string TestDataPath(const char* relative = "");
// Folder of the sample themes and their images (samples), as a Windows path.
std::string SamplesPath(const char* relative = "");
// A fresh, empty folder for this test program; removed at exit.
std::string ScratchFolder();
// Writes the bytes to a file in the scratch folder and returns its full path.
std::string WriteScratchFile(const char* name, const std::string& contents);
