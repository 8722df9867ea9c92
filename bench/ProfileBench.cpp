// The profile reader against GetPrivateProfileStringA on the same files in one run:
// open and parse, then read every key through the typed readers.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/ProfileBenchFiles.h"
#include "core/Profile.h"

#include "bench/BenchClock.h"

namespace {

// The process id in the file name keeps two runs at the same time apart, and CREATE_ALWAYS empties
// a leftover file of the same name. The result is a full path, which the baseline depends on:
// GetPrivateProfileStringA looks for a bare file name in the Windows directory.
std::string WriteTempFile(const char* name, const std::string& text) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + name + std::to_string(GetCurrentProcessId()) + ".ini";
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

// The kind listed for a key picks the typed reader, and a piece of each result goes into the sum,
// so the values read are really used. The sum has no meaning beyond that; unsigned arithmetic lets
// it wrap.
unsigned ReadEveryKey(CProfile& profile, const BenchFile& file) {
    unsigned sum = 0;
    for (const BenchSection& section : file.sections) {
        // Generated sections repeat the same key names, so the section must be selected before its
        // keys are read.
        profile.SelectSection(section.name.c_str());
        for (const BenchKey& key : section.keys) {
            const char* name = key.name.c_str();
            int rect[4];
            switch (key.kind) {
            case BenchValueKind::String: sum += profile.GetString(name) != nullptr; break;
            case BenchValueKind::Int: sum += profile.GetInt(name, 0); break;
            case BenchValueKind::Bool: sum += profile.GetBool(name, false); break;
            case BenchValueKind::Color: sum += profile.GetColor(name, 0); break;
            case BenchValueKind::Gradient: sum += profile.GetGradient(name, 0, 0).to; break;
            case BenchValueKind::GradientEx: sum += profile.GetGradientEx(name, 0, 0, false).band2Size; break;
            // rect has no initial value, so its last element is added only when ReadRect reports
            // success.
            case BenchValueKind::Rect: sum += profile.ReadRect(name, rect) ? rect[3] : 0; break;
            case BenchValueKind::Font: sum += profile.GetFontAttributes(name, 0); break;
            }
        }
    }
    return sum;
}

// Seconds per key of GetPrivateProfileStringA over every step-th section.
double PrivateProfileSecondsPerKey(const std::string& path, const BenchFile& file, size_t step) {
    char buffer[512];
    size_t keys = 0;
    // One untimed read before the clock starts, so the cost of touching the file for the first
    // time stays out of the average. It needs at least one section with at least one key.
    GetPrivateProfileStringA(file.sections[0].name.c_str(), file.sections[0].keys[0].name.c_str(), "", buffer,
                             sizeof(buffer), path.c_str());
    double start = Now();
    for (size_t s = 0; s < file.sections.size(); s += step)
        for (const BenchKey& key : file.sections[s].keys) {
            GetPrivateProfileStringA(file.sections[s].name.c_str(), key.name.c_str(), "", buffer,
                                     sizeof(buffer), path.c_str());
            ++keys;
        }
    // Divides by the keys really read, not by those in the file, so the caller can scale the
    // figure up whatever the step was.
    return (Now() - start) / static_cast<double>(keys);
}

void Measure(const char* label, const BenchFile& file, int rounds, size_t baselineStep) {
    std::string path = WriteTempFile(label, file.text);
    CProfile profile;
    double start = Now();
    // Each round opens the same file again, and the profile left by the last round is the one the
    // read loop below works on.
    for (int i = 0; i < rounds; ++i)
        profile.Open(path.c_str(), false);
    double open = (Now() - start) / rounds;
    unsigned sum = 0;
    start = Now();
    for (int i = 0; i < rounds; ++i)
        sum += ReadEveryKey(profile, file);
    double read = (Now() - start) / rounds;
    double keys = static_cast<double>(file.KeyCount());
    // With a step of 1 this is the measured time again; with a larger step it is an estimate for
    // the whole file.
    double baseline = PrivateProfileSecondsPerKey(path, file, baselineStep) * keys;
    std::printf("%s: %.1f KB, %zu sections, %.0f keys%s\n", label, file.text.size() / 1024.0,
                file.sections.size(), keys,
                baselineStep > 1 ? " (GetPrivateProfileStringA timed on a sample, scaled to every key)" : "");
    // Times are held in seconds: 1e3 turns them into milliseconds, 1e9 into nanoseconds, and bytes
    // per second divided by 1e6 gives MB/s.
    std::printf(
        "  CProfile open+parse %9.3f ms (%.0f MB/s), read every key %9.3f ms (%.0f ns/key), total %9.3f ms\n",
        open * 1e3, file.text.size() / open / 1e6, read * 1e3, read * 1e9 / keys, (open + read) * 1e3);
    std::printf("  GetPrivateProfileStringA every key %12.3f ms (%.0f ns/key)\n", baseline * 1e3,
                baseline * 1e9 / keys);
    // Printing a digit of the sum keeps the results of the timed reads in use.
    std::printf("  ratio %.0fx faster [%u]\n", baseline / (open + read), sum % 10);
    DeleteFileA(path.c_str());
}

} // namespace

int main() {
    Measure("theme-sized", GenerateThemeSizedFile(), 200, 1);
    // A step of 100 takes 60 of the 6000 sections, so the baseline times 1200 keys of 20 each
    // section instead of all 120000.
    Measure("large", GenerateLargeFile(), 5, 100);
    return 0;
}
