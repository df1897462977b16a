#include "timing.h"

#include <algorithm>
#include <chrono>

namespace bench {
namespace {

double TimeOneEncode(Encoder& encoder) {
    const auto start = std::chrono::steady_clock::now();
    encoder.Encode();
    const auto end = std::chrono::steady_clock::now();
    return encoder.OwnMilliseconds().value_or(std::chrono::duration<double, std::milli>(end - start).count());
}

}  // namespace

std::vector<std::vector<double>> TimeInterleaved(std::span<Encoder* const> encoders, int repeat) {
    std::vector<std::vector<double>> durations(encoders.size());
    for (int round = 0; round < repeat; ++round)
        for (std::size_t turn = 0; turn < encoders.size(); ++turn) {
            const std::size_t i = round % 2 == 0 ? turn : encoders.size() - 1 - turn;
            durations[i].push_back(TimeOneEncode(*encoders[i]));
        }
    return durations;
}

double Median(std::vector<double> durations) {
    if (durations.empty()) return 0;
    const auto middle = durations.begin() + std::ssize(durations) / 2;
    std::nth_element(durations.begin(), middle, durations.end());
    if (durations.size() % 2 == 1) return *middle;
    const double below = *std::max_element(durations.begin(), middle);
    return (below + *middle) / 2;
}

}  // namespace bench
