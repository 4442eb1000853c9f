#include "fuzztargets.h"

#include <bindgen/parser.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace talvo::fuzz {

namespace {

// A folder of this process's own, for the description file.
const std::string &folder()
{
    static const std::string path = [] {
        std::string pattern = "/tmp/talvo-fuzz-binding.XXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        return pattern;
    }();
    return path;
}

} // namespace

int bindingParser(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // "use" and "import" read the files they name: none of the system's
    // devices, which could be read for ever.
    for (const char *device : {"/dev", "/proc", "/sys"}) {
        if (text.find(device) != std::string::npos)
            return 0;
    }
    const std::string path = folder() + "/fuzz.binding";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    try {
        bindgen::parseBinding(path);
    } catch (const bindgen::DescriptionError &) {
        // a refusal with the statement's place
    }
    return 0;
}

} // namespace talvo::fuzz
