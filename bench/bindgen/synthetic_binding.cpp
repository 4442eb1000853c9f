// Writes a synthetic binding description: <types> complex types of
// <elements> elements each, every kind of element the generator knows, each
// type with its array. Measures how generated code scales (bench/bindgen/run.sh).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Writes a text description, sized by the arguments, in one pass from top to bottom. The expected
// counts go first, then an enum and two scalar arrays, then the types, and last the array of each
// type. Elements pick the type they refer to by index modulo the type count, so a line can name a
// type or array declared further down. References and declarations both get their names from
// typeName, which keeps them matching.
std::string typeName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "T%04d", i);
    return name;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: bench_bindgen_synthetic OUT.binding TYPES ELEMENTS\n";
        return 2;
    }
    const int types = std::atoi(argv[2]);
    const int elements = std::atoi(argv[3]);
    std::ofstream out(argv[1], std::ios::trunc);
    out << "binding synthetic\nunit U_Synthetic\nstartup RegisterSyntheticBinding\n";
    // The 2 added to the arrays stands for ArrayOfstring and ArrayOfint, written below whatever
    // TYPES is.
    out << "expect complex " << types << " arrays " << types + 2 << " enums 1\n\n";
    out << "namespace Arrays arrays\narray ArrayOfstring | string | \"string\"\narray ArrayOfint | Integer | \"int\"\n\n";
    out << "namespace Synthetic.Modelo datacontract\nenum Situacao | Aberta, Fechada, Cancelada\n";
    // A cycle of object elements and arrays through every type.
    static const char *const scalars[] = {"string",        "Integer [opt]", "decimal [opt]", "dateTime [opt]",
                                          "Boolean [opt]", "Int64 [opt]",   "Double [opt]",  "Situacao [opt]"};
    for (int i = 0; i < types; ++i) {
        out << "type " << typeName(i) << " | - | ";
        for (int e = 0; e < elements; ++e) {
            if (e)
                out << "; ";
            char name[16];
            std::snprintf(name, sizeof name, "Campo%02d", e);
            out << name << ": ";
            // With 3 types, element 1 of T0002 refers to (2 + 1) % 3, so T0000.
            switch (e % 5) {
            case 1:
                out << typeName((i + e) % types);
                break;
            case 3:
                out << "ArrayOf" << typeName((i + e) % types) << " (item element \"" << typeName((i + e) % types)
                    << "\")";
                break;
            case 4:
                // Element 4 is even and gives ArrayOfint, element 9 is odd and gives
                // ArrayOfstring.
                out << (e % 2 ? "ArrayOfstring (item element \"string\")" : "ArrayOfint [opt] (item element \"int\")");
                break;
            default:
                out << scalars[(i + e) % 8];
            }
        }
        out << "\n";
    }
    for (int i = 0; i < types; ++i)
        out << "array ArrayOf" << typeName(i) << " | " << typeName(i) << " | \"" << typeName(i) << "\"\n";
    // A failed open or write leaves the stream in a failed state, which becomes exit code 1 here.
    return out ? 0 : 1;
}
