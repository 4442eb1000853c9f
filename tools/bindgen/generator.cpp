/*
 * Runs one generation: the description is parsed, analysed and emitted in memory, and only then do
 * outputs reach the disk, so a fault thrown while parsing or analysing leaves the old files alone.
 * The optional dependency list comes last, built from the file lists that parsing collected.
 */
#include "generator.h"

#include "emitter.h"

#include <bindgen/analysis.h>
#include <bindgen/parser.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bindgen {

namespace {

// Writes only when the text changed, so that an unchanged binding does not
// rebuild what depends on it.
void writeIfChanged(const std::string &path, const std::string &text)
{
    {
        // The inner block closes this reader before the same path is opened for truncation below.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text)
                return;
        }
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string escapeDep(const std::string &path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

void generate(const GeneratorOptions &options)
{
    const Description description = parseBinding(options.description);
    const Binding binding = analyse(description);
    EmitOptions emitOptions;
    emitOptions.name = options.name;
    emitOptions.origin = std::filesystem::path(options.description).filename().string();
    emitOptions.parts = options.parts;
    const std::filesystem::path dir(options.outDir);
    for (const EmittedFile &f : emit(binding, emitOptions))
        writeIfChanged((dir / f.path).string(), f.text);
    if (!options.depfile.empty()) {
        std::ostringstream dep;
        // The main header is the only target and stands for the whole set of outputs. Files of
        // imported bindings are listed too, so that a change in one of them runs the generator
        // again.
        dep << escapeDep(std::filesystem::absolute(dir / "bindings" / (options.name + ".h")).string()) << ":";
        for (const std::vector<std::string> *files : {&description.filesRead, &description.importsRead}) {
            for (const std::string &f : *files)
                dep << " \\\n  " << escapeDep(f);
        }
        dep << "\n";
        writeIfChanged(options.depfile, dep.str());
    }
}

} // namespace bindgen
