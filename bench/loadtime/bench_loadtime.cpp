// What the library costs the host's process: the host's life cycle without a
// form (connect, load, hand-over, LibExit, unload: loadtime_host) run as a
// whole process with the library and with a path where no library is, in
// turn, the same number of times; then where the time goes.
//
//   bench_loadtime RUNS HOST LIBRARY   the pairs, then the steps
//   bench_loadtime --inside            one run of the library's own start-up
//                                      in this process (statically linked):
//                                      prints "units=<ms> libinit=<ms>"
//
// The database comes from the PG* settings (bench/loadtime/run.sh starts one).

#include <plugin/library.h>

#include <QApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char **environ;

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Run {
    double wallMs = 0;
    double cpuMs = 0; // user and system time of the child
    std::string output;
};

// Runs `argv` to its end; its standard output is kept, its standard error
// dropped.
Run spawn(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    const double start = nowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs = nowMs() - start;
    run.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return run;
}

// "name=value name=value" as printed by the step modes.
std::map<std::string, double> fields(const std::string &line)
{
    std::map<std::string, double> values;
    std::size_t at = 0;
    while ((at = line.find('=', at)) != std::string::npos) {
        std::size_t begin = line.rfind(' ', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        values[line.substr(begin, at - begin)] = std::atof(line.c_str() + at + 1);
        ++at;
    }
    return values;
}

struct Spread {
    double min, q1, median, q3, max;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[std::size_t(q * double(values.size() - 1) + 0.5)]; };
    return {values.front(), at(0.25), at(0.5), at(0.75), values.back()};
}

void printRow(const char *label, const std::vector<double> &values, const char *format)
{
    const Spread s = spread(values);
    std::printf("  %-28s", label);
    for (double v : {s.median, s.min, s.q1, s.q3, s.max})
        std::printf(format, v);
    std::printf("\n");
}

double median(const std::vector<double> &values)
{
    return spread(values).median;
}

int inside(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double start = nowMs();
    plugin::units().startupAll();
    const double units = nowMs();
    plugin::LibInit();
    const double libInit = nowMs();
    plugin::LibExit();
    plugin::LibUnload();
    std::printf("units=%.3f libinit=%.3f\n", units - start, libInit - units);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--inside") == 0)
        return inside(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_loadtime RUNS HOST LIBRARY | --inside\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::string host = argv[2];
    const std::string library = argv[3];
    const std::string missing = library + ".missing";

    // One of each first, not counted: the files come into the page cache.
    spawn({host, library});
    spawn({host, missing});
    std::vector<double> withWall, withoutWall, withCpu, withoutCpu, wallRatio, cpuRatio;
    for (int i = 0; i < runs; ++i) {
        // Which side goes first changes from pair to pair.
        Run with, without;
        if (i % 2 == 0) {
            with = spawn({host, library});
            without = spawn({host, missing});
        } else {
            without = spawn({host, missing});
            with = spawn({host, library});
        }
        withWall.push_back(with.wallMs);
        withoutWall.push_back(without.wallMs);
        withCpu.push_back(with.cpuMs);
        withoutCpu.push_back(without.cpuMs);
        wallRatio.push_back(with.wallMs / without.wallMs);
        cpuRatio.push_back(with.cpuMs / without.cpuMs);
    }
    std::printf("The host's whole process, %d runs each, in turn (ms; ratios pair by pair)\n", runs);
    std::printf("  %-28s%9s%9s%9s%9s%9s\n", "", "median", "min", "q1", "q3", "max");
    printRow("wall, with the library", withWall, "%9.1f");
    printRow("wall, without it", withoutWall, "%9.1f");
    printRow("wall ratio", wallRatio, "%9.2f");
    printRow("cpu, with the library", withCpu, "%9.1f");
    printRow("cpu, without it", withoutCpu, "%9.1f");
    printRow("cpu ratio", cpuRatio, "%9.2f");
    std::printf("  ratio of the wall medians: %.2f\n\n", median(withWall) / median(withoutWall));

    // Where the time goes: the host's steps, and in a process of its own the
    // library's start-up without the dynamic loader (statically linked).
    std::map<std::string, std::vector<double>> steps;
    for (int i = 0; i < runs; ++i) {
        for (const auto &[name, value] : fields(spawn({host, "--steps", library}).output))
            steps[name].push_back(value);
        for (const auto &[name, value] : fields(spawn({argv[0], "--inside"}).output))
            steps[name].push_back(value);
    }
    const double load = median(steps["load"]);
    const double units = median(steps["units"]);
    const double libInit = median(steps["libinit"]);
    std::printf("Steps of the host with the library (ms, medians of %d processes)\n", runs);
    std::printf("  load (dlopen)               %7.1f\n", load);
    std::printf("    units' start-ups          %7.1f  (the SOAP registrations, the column map)\n", units);
    std::printf("    LibInit                   %7.1f  (the global forms and the data module)\n", libInit);
    std::printf("    the rest                  %7.1f  (mapping, relocations, dependencies)\n", load - units - libInit);
    std::printf("  DBSync                      %7.1f\n", median(steps["dbsync"]));
    std::printf("  LibExit                     %7.1f\n", median(steps["libexit"]));
    std::printf("  unload (dlclose)            %7.1f\n", median(steps["unload"]));
    std::printf("  the host's own steps        %7.1f  (process, Qt, connection, session rows)\n",
                median(steps["before"]));
    return 0;
}
