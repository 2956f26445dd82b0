#pragma once
// Wall-clock timing of repeated runs, shared by the benchmark programs.
#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <utility>
#include <vector>

namespace BenchTiming {

inline constexpr double Micros = 1e3; // nanoseconds per unit
inline constexpr double Millis = 1e6;

struct Spread {
    double median = 0;
    double best = 0;
    double worst = 0;
};

inline Spread spreadOf(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

// Runs work the given number of times; the spread of the single runs, in the given unit.
template <class F>
Spread time(int runs, double unit, F &&work)
{
    std::vector<double> samples;
    samples.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples.push_back(double(timer.nsecsElapsed()) / unit);
    }
    return spreadOf(std::move(samples));
}

// One line of figures in microseconds: "what: median m us, best b us, worst w us (n runs)".
inline void printMicros(QTextStream &out, const char *what, int runs, const Spread &f)
{
    out << what << ": median " << QString::number(f.median, 'f', 1) << " us, best "
        << QString::number(f.best, 'f', 1) << " us, worst " << QString::number(f.worst, 'f', 1) << " us ("
        << runs << " runs)\n";
}

}
