#include <bindgen/analysis.h>
#include <bindgen/generator.h>
#include <bindgen/parser.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A small valid binding; each fault case replaces one piece of it.
const char *const sharedFile = R"(
namespace A.Carga datacontract
type Motorista | - | Nome: string
namespace B.Carga datacontract
type Motorista | - | Codigo: Integer [opt]
)";

const char *const validBinding = R"(
binding small
startup RegisterSmall
use shared.soapns
expect classes 6 infos 0 items 0
namespace Default wcf-default
type Carga | - | Motorista: A.Carga.Motorista; Peso: decimal [opt] | elements 2
porttype ISmall | - | Default | "utf-8" | document
action ns "ISmall/%operationName%"
operation Enviar | carga: Carga | Carga
register A.Carga: Motorista
register B.Carga: Motorista
register Default: Carga
)";

void write(const QString &path, const std::string &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const auto p = text.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos)
        text.replace(p, from.size(), to);
    return text;
}

// Runs the generator on `binding`; answers its error message, empty on success.
std::string generateError(const QTemporaryDir &dir, const std::string &binding)
{
    write(dir.filePath(u"shared.soapns"_qs), sharedFile);
    write(dir.filePath(u"small.binding"_qs), binding);
    bindgen::GeneratorOptions options;
    options.description = dir.filePath(u"small.binding"_qs).toStdString();
    options.outDir = dir.filePath(u"out"_qs).toStdString();
    options.name = "small";
    try {
        bindgen::generate(options);
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

TEST(Bindgen, ValidDescriptionGeneratesStampedFiles)
{
    QTemporaryDir dir;
    ASSERT_EQ(generateError(dir, validBinding), "");
    // The headers of all namespaces together.
    QByteArray text;
    for (const QFileInfo &file : QDir(dir.filePath(u"out/bindings/small"_qs)).entryInfoList({u"*.h"_qs})) {
        QFile header(file.filePath());
        ASSERT_TRUE(header.open(QIODevice::ReadOnly));
        const QByteArray part = header.readAll();
        EXPECT_TRUE(part.contains("generated, do not edit")) << file.fileName().toStdString();
        text += part;
    }
    // Element classes take the plain names, type classes the numbered ones.
    EXPECT_TRUE(text.contains("class Motorista : public ::talvo::bindings::small::Motorista3"));
    EXPECT_TRUE(text.contains("class Motorista2 : public ::talvo::bindings::small::Motorista4"));
    EXPECT_TRUE(text.contains("::talvo::bindings::small::Motorista3 *Motorista() const"));
}

// A binding adds its own types to a namespace of a shared file by naming it again.
TEST(Bindgen, BindingAddsTypesToASharedNamespace)
{
    QTemporaryDir dir;
    const std::string binding = replaced(
        replaced(validBinding, "expect classes 6", "expect classes 8"), "register A.Carga: Motorista",
        "namespace A.Carga datacontract\ntype Ajudante | - | Nome: string\nregister A.Carga: Motorista, Ajudante");
    ASSERT_EQ(generateError(dir, binding), "");
    QFile header(dir.filePath(u"out/bindings/small/A.Carga.h"_qs));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_TRUE(header.readAll().contains("class Ajudante"));
}

// A type of `count` elements in all, the two of the valid Carga first.
std::string cargaWithElements(int count)
{
    std::string elements = "Motorista: A.Carga.Motorista; Peso: decimal [opt]";
    for (int i = 3; i <= count; ++i)
        elements += "; E" + std::to_string(i) + ": string";
    return elements;
}

TEST(Bindgen, FaultsStopTheBuildWithAClearMessage)
{
    struct Case {
        const char *name;
        std::string from;
        std::string to;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"unresolved type", "Peso: decimal", "Peso: Decimal", "small.binding:7: unresolved type name 'Decimal'"},
        {"ambiguous type", "Motorista: A.Carga.Motorista", "Motorista: Motorista", "ambiguous type name 'Motorista'"},
        {"ambiguous qualifier", "Motorista: A.Carga.Motorista", "Motorista: Carga.Motorista",
         "ambiguous type name 'Carga.Motorista'"},
        {"duplicate element", "Peso: decimal [opt] | elements 2", "Peso: decimal [opt]; Peso: Integer",
         "duplicate element 'Peso' in type 'Carga'"},
        {"class count", "expect classes 6", "expect classes 5",
         "binding 'small' expects 5 classes, the description gives 6"},
        {"element count", "| elements 2", "| elements 3", "type 'Carga' expects 3 elements, the description gives 2"},
        {"value count", "register Default: Carga", "enum Situacao | A, B | values 3\nregister Default: Carga, Situacao",
         "enumeration 'Situacao' expects 3 values, the description gives 2"},
        {"element total", "expect classes 6", "expect classes 6 elements 5",
         "binding 'small' expects 5 elements, the description gives 4"},
        {"type not registered", "register A.Carga: Motorista\n", "", "is not registered by binding 'small'"},
        {"element before type", "register Default: Carga", "register Default: element Carga, type Carga",
         "the element class of 'Carga' is registered before its type class"},
        {"registered twice", "register Default: Carga", "register Default: Carga, type Carga",
         "'Carga' is registered twice"},
        {"unknown flag", "Peso: decimal [opt]", "Peso: decimal [optional]", "unknown flag 'optional'"},
        {"unknown namespace", "register Default: Carga", "register Nenhum: Carga", "unknown namespace 'Nenhum'"},
        {"count in the wrong block", "operation Enviar | carga: Carga | Carga",
         "operation Enviar | carga: Carga | Carga\nexpect classes 6", "count 'classes' does not apply to a port type"},
        {"setting without path word", "namespace Default wcf-default", "namespace Default setting Host \"/x\"",
         "expected 'setting <key> [path \"<path>\"]'"},
        {"duplicate operation", "operation Enviar | carga: Carga | Carga",
         "operation Enviar | carga: Carga | Carga\noperation Enviar | (none) | (none)",
         "operation 'Enviar' declared twice in 'ISmall'"},
        {"namespace again, differently", "namespace Default wcf-default", "namespace A.Carga wcf-default",
         "namespace 'A.Carga' declared twice, differently"},
        // Parts cannot help a type that alone outgrows one.
        {"type larger than a part", "Motorista: A.Carga.Motorista; Peso: decimal [opt] | elements 2",
         cargaWithElements(2500),
         "small.binding:7: type 'Carga' has 2500 elements, more than the 2499 one part source can hold"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const std::string error = generateError(dir, replaced(validBinding, c.from, c.to));
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": got '" << error << "'";
    }
}

// A binding that `small` imports: it declares its own Carga in the same
// namespace and registers the types of the shared file that small uses.
const char *const baseBinding = R"(
binding base
startup RegisterBase
use shared.soapns
namespace Default wcf-default
type Carga | - | Motorista: A.Carga.Motorista; Peso: decimal [opt]
register A.Carga: Motorista
register Default: Carga
)";

// Runs the generator on `binding` beside `base.binding`; answers its error
// message, empty on success.
std::string generateWithBase(const QTemporaryDir &dir, const std::string &binding, const std::string &base)
{
    write(dir.filePath(u"base.binding"_qs), base);
    return generateError(dir, binding);
}

QByteArray generated(const QTemporaryDir &dir, const QString &file)
{
    QFile f(dir.filePath(u"out/bindings/small/"_qs + file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const std::string importingBinding =
    replaced(validBinding, "use shared.soapns", "use shared.soapns\nimport base.binding");

// The importing binding names the other binding's classes and keeps its own
// registrations of them.
TEST(Bindgen, ImportedTypesAreTheOtherBindingsClasses)
{
    QTemporaryDir dir;
    ASSERT_EQ(generateWithBase(dir, importingBinding, baseBinding), "");
    const QByteArray types = generated(dir, u"types.h"_qs);
    EXPECT_TRUE(types.contains("#include \"bindings/base/types.h\""));
    // Its own names stay: small numbers the Motorista of A.Carga 3, base 2.
    EXPECT_TRUE(types.contains("using Motorista3 = ::talvo::bindings::base::Motorista2;"));
    EXPECT_TRUE(types.contains("using Carga = ::talvo::bindings::base::Carga;"));
    EXPECT_TRUE(types.contains("typeInfo_Carga2)() = ::talvo::bindings::base::typeInfo_Carga2;"));
    // B.Carga's Motorista is small's own, and only it has a class here.
    EXPECT_TRUE(types.contains("class Motorista4;"));
    EXPECT_FALSE(types.contains("class Carga"));
    // The namespace header brings in base's classes.
    EXPECT_TRUE(generated(dir, u"Default.h"_qs).contains("#include \"bindings/base/Default.h\""));
    // Every registration is made as without the import.
    EXPECT_EQ(generated(dir, u"registration.cpp"_qs).count("Call::XSClass"), 6);
}

// small imports base, then mid, which imports base too: a class mid imports is
// still base's, and mid's own class that uses it fits small's import of base.
TEST(Bindgen, AnImportedClassIsTheOneOfTheBindingThatDeclaresIt)
{
    QTemporaryDir dir;
    const std::string reboque = "namespace Extra datacontract\ntype Reboque | - | Carga: Carga\n";
    write(
        dir.filePath(u"mid.binding"_qs),
        replaced(replaced(replaced(replaced(baseBinding, "binding base", "binding mid"), "RegisterBase", "RegisterMid"),
                          "use shared.soapns", "use shared.soapns\nimport base.binding"),
                 "register A.Carga", reboque + "register Extra: Reboque\nregister A.Carga"));
    const std::string binding =
        replaced(replaced(replaced(importingBinding, "import base.binding", "import base.binding\nimport mid.binding"),
                          "expect classes 6", "expect classes 8"),
                 "register A.Carga", reboque + "register Extra: Reboque\nregister A.Carga");
    ASSERT_EQ(generateWithBase(dir, binding, baseBinding), "");
    const QByteArray types = generated(dir, u"types.h"_qs);
    EXPECT_TRUE(types.contains("using Reboque2 = ::talvo::bindings::mid::Reboque2;"));
    EXPECT_TRUE(types.contains("using Carga2 = ::talvo::bindings::base::Carga2;"));
}

TEST(Bindgen, ImportsThatDoNotFitStopTheBuildWithAClearMessage)
{
    struct Case {
        const char *name;
        std::string binding;
        std::string base;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"missing file", replaced(importingBinding, "import base.binding", "import nada.binding"), baseBinding,
         "small.binding:5: imported binding 'nada.binding' does not exist"},
        {"type the other binding lacks",
         replaced(importingBinding, "import base.binding", "import base.binding | B.Carga.Motorista"), baseBinding,
         "binding 'base' does not register type 'B.Carga.Motorista'"},
        {"type this binding lacks",
         replaced(importingBinding, "import base.binding", "import base.binding | Carga, Situacao"),
         replaced(baseBinding, "register Default: Carga", "enum Situacao | A, B\nregister Default: Carga, Situacao"),
         "unresolved type name 'Situacao'"},
        {"used type left out", replaced(importingBinding, "import base.binding", "import base.binding | Carga"),
         baseBinding, "type 'Carga' is imported but 'Motorista', which it uses, is not"},
        {"other flags", importingBinding, replaced(baseBinding, "Peso: decimal [opt]", "Peso: decimal"),
         "small.binding:8: type 'Carga' differs from the one it imports from binding 'base'"},
        {"other flags, where", importingBinding, replaced(baseBinding, "Peso: decimal [opt]", "Peso: decimal"),
         "base.binding:6): element 'Peso' has flags 1, there 5"},
        {"other element type", importingBinding,
         replaced(replaced(baseBinding, "Motorista: A.Carga.Motorista", "Motorista: B.Carga.Motorista"),
                  "register A.Carga: Motorista", "register A.Carga: Motorista\nregister B.Carga: Motorista"),
         "element 'Motorista' is of another type"},
        {"other element order", importingBinding,
         replaced(baseBinding, "Motorista: A.Carga.Motorista; Peso: decimal [opt]",
                  "Peso: decimal [opt]; Motorista: A.Carga.Motorista"),
         "element 'Motorista' stands where 'Peso' does"},
        {"an import of itself", importingBinding, replaced(baseBinding, "use shared.soapns", "import small.binding"),
         "binding imports itself"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const std::string error = generateWithBase(dir, c.binding, c.base);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": got '" << error << "'";
    }
}

} // namespace
