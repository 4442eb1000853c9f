// Load time of the library and the share of it that the load service's
// registration takes: the real shared object loaded and unloaded as the host
// does, then the ICargas unit started and shut down alone. Prints medians.
#include <pluginloader.h>

#include "base/unitsequence.h"
#include "bindings/cargas/types.h"
#include "soap/registries.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianMs(int runs, const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
    const double library = medianMs(runs, [] {
        PluginLoader plugin(QStringLiteral(TALVO_PLUGIN_PATH));
        plugin.LibExit();
        plugin.unload();
    });
    const double cargas = medianMs(runs, [] {
        talvo::UnitSequence load;
        soap::addRuntimeUnit(load);
        talvo::bindings::cargas::registerUnits_cargas(load);
        load.startupAll();
        load.shutdownAll();
    });
    std::printf("library load and unload: %.2f ms (median of %d)\n", library, runs);
    std::printf("ICargas registration alone, with the registries' creation and release: %.2f ms\n", cargas);
    std::printf("library without ICargas, estimated: %.2f ms\n", library - cargas);
    return 0;
}
