// talvo-bindgen: turns a SOAP binding description into C++ at build time.
#include <bindgen/generator.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
    bindgen::GeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        // Takes the argument after the flag and moves `i` onto it, so the loop does not meet the
        // value again as an argument of its own. A flag in last place ends the program with status
        // 2.
        auto value = [&](const char *flag) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "talvo-bindgen: " << flag << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (std::strcmp(argv[i], "--out-dir") == 0)
            options.outDir = value("--out-dir");
        else if (std::strcmp(argv[i], "--name") == 0)
            options.name = value("--name");
        else if (std::strcmp(argv[i], "--parts") == 0)
            options.parts = std::atoi(value("--parts").c_str());
        else if (std::strcmp(argv[i], "--depfile") == 0)
            options.depfile = value("--depfile");
        else if (options.description.empty())
            options.description = argv[i];
        else {
            std::cerr << "talvo-bindgen: unexpected argument " << argv[i] << "\n";
            return 2;
        }
    }
    // `atoi` answers 0 for text that does not start with a number, so `--parts x` ends here as
    // well.
    if (options.description.empty() || options.outDir.empty() || options.name.empty() || options.parts < 1) {
        std::cerr << "usage: talvo-bindgen DESCRIPTION --out-dir DIR --name NAME --parts N [--depfile OUT.d]\n";
        return 2;
    }
    // Status 1 means that the generation failed, status 2 that the command line was wrong, so a
    // build script can tell them apart.
    try {
        bindgen::generate(options);
    } catch (const std::exception &e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
