// Native parse rate of the profile reader's portable core, and the time to look up and
// read every key of the parsed file.
#include <chrono>
#include <cstdio>

#include "bench/ProfileBenchFiles.h"
#include "core/ProfileSyntax.h"

namespace {

using Clock = std::chrono::steady_clock;

// steady_clock never steps back, so a change of the system time during a run cannot distort the
// difference.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Reads every key with the grammar of its kind; returns a checksum so nothing is skipped.
unsigned long long ReadEveryKey(const ProfileDocument& document, const BenchFile& file) {
    // Unsigned, so a sum that outgrows 64 bits wraps in a defined way; only its last digit is
    // printed.
    unsigned long long sum = 0;
    for (const BenchSection& benchSection : file.sections) {
        ProfileSection* section = document.FindSection(benchSection.name.c_str());
        for (const BenchKey& benchKey : benchSection.keys) {
            // The lookups by name are part of the measured time. A key that is not found has cost
            // its lookup but adds nothing to the sum.
            ProfileKey* key = ProfileDocument::FindKey(section, benchKey.name.c_str());
            if (key == nullptr)
                continue;
            const char* value = key->value;
            uint32_t pair[2];
            ProfileGradient gradient = {};
            int rect[4];
            switch (benchKey.kind) {
            case BenchValueKind::String: sum += value[0]; break;
            // The cast keeps a negative number within 32 bits: -1 adds 4294967295.
            case BenchValueKind::Int: sum += static_cast<unsigned>(ParseProfileInt(value, nullptr)); break;
            case BenchValueKind::Bool: sum += IsProfileTrueWord(value); break;
            case BenchValueKind::Color: sum += ParseProfileColor(value, nullptr); break;
            case BenchValueKind::Gradient:
                ParseProfileColorPair(value, pair);
                sum += pair[1];
                break;
            case BenchValueKind::GradientEx:
                ParseProfileGradient(value, gradient);
                sum += gradient.band2Size;
                break;
            case BenchValueKind::Rect:
                ParseProfileIntList(value, rect, 4);
                sum += static_cast<unsigned>(rect[3]);
                break;
            case BenchValueKind::Font: sum += ParseProfileFontAttributes(value); break;
            }
        }
    }
    return sum;
}

// One document object is parsed again in every round, so the parse figure includes replacing the
// previous contents. The read rounds then all work on the result of the last parse, which is why
// parsing has to come first.
void Measure(const char* label, const BenchFile& file, int rounds) {
    ProfileDocument document;
    auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        document.Parse(file.text.data(), file.text.size(), false);
    double parse = Seconds(start) / rounds;
    // Restarted so that the read figure holds no parse time.
    start = Clock::now();
    unsigned long long sum = 0;
    for (int i = 0; i < rounds; ++i)
        sum += ReadEveryKey(document, file);
    double read = Seconds(start) / rounds;
    // The size is in units of 1024 bytes but the rate in millions of bytes: 2,048,000 bytes parsed
    // in 4 ms print as 2000.0 KB and 512 MB/s. Printing a digit of the sum gives the reads a
    // visible result, so the optimizer cannot drop them.
    std::printf("%-12s %8.1f KB %6zu sections %7zu keys: parse %8.3f ms (%6.0f MB/s), read every key %8.3f ms"
                " (%.0f ns/key) [%llu]\n",
                label, file.text.size() / 1024.0, file.sections.size(), file.KeyCount(), parse * 1e3,
                file.text.size() / parse / 1e6, read * 1e3, read * 1e9 / file.KeyCount(), sum % 10);
}

} // namespace

int main() {
    // Both times are divided by their own round count, so the two lines compare despite 2000 and
    // 20 rounds.
    Measure("theme-sized", GenerateThemeSizedFile(), 2000);
    Measure("large", GenerateLargeFile(), 20);
    return 0;
}
