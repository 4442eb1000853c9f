#pragma once

// Shared by the emitter's writers: names and C++ spellings of a binding.

#include "emitter.h"

#include <bindgen/analysis.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bindgen::detail {

std::string memberName(const std::string &name, const std::string &className = {});
std::string enumerator(const std::string &value);
/// A char16_t literal: u"text".
std::string u16(const std::string &text);
std::string scalarWord(Scalar s);
std::string stamp(const std::string &origin);

bool isObject(const FieldType &f);
bool isObjectArray(const FieldType &f);
bool passByReference(const FieldType &f);
bool ownsSomething(const ResolvedType &t);

/// The types of one binding arranged in files. An imported type has no class
/// or type information of its own here: the binding names the other binding's
/// through aliases, and includes that binding's headers for them.
class Layout
{
public:
    Layout(const Binding &binding, const EmitOptions &options);

    const Binding &binding() const { return m_b; }
    const EmitOptions &options() const { return m_o; }
    std::string cppNs() const { return "talvo::bindings::" + m_b.description->binding; }
    std::string qualified(const std::string &name) const { return "::" + cppNs() + "::" + name; }

    std::string cppType(const FieldType &f) const;
    std::string typeName(const FieldType &f) const;

    /// Namespaces with declared types, in the order of their first type.
    const std::vector<const Namespace *> &namespaces() const { return m_namespaces; }
    /// The header of a namespace: its classes, or the headers of their chunks.
    std::string headerOf(const Namespace *ns) const;

    /// A bounded number of classes of one namespace, declared by one header.
    struct Chunk {
        const Namespace *ns = nullptr;
        std::string header;
        std::vector<const ResolvedType *> classes;
    };
    const std::vector<Chunk> &chunks() const { return m_chunks; }
    /// The header that declares a complex type (for an imported type, the
    /// other binding's header).
    std::string headerOfClass(const ResolvedType *t) const;
    /// Paths of the files, as they are included: `bindings/<name>/...`.
    std::string folder() const { return "bindings/" + m_o.name + "/"; }
    std::string typesHeader() const { return folder() + "types.h"; }
    /// The binding's own complex types, every base before the types that extend it.
    const std::vector<const ResolvedType *> &classOrder() const { return m_classOrder; }

    /// The C++ name of an imported type (or of its element class) in the
    /// binding that declares it, `prefix` before its programming name.
    static std::string originName(const ResolvedType &t, bool elementClass = false, const std::string &prefix = {});
    /// The types.h of every binding whose classes this one imports.
    std::set<std::string> importedTypesHeaders() const;
    /// The headers of the imported classes of a namespace.
    std::set<std::string> importedHeaders(const Namespace *ns) const;

    /// Cuts the binding's own types into `options().parts` shares; throws
    /// DescriptionError when one would grow too large.
    void cutParts();
    /// The types of part `i` (0-based), in binding order.
    const std::vector<const ResolvedType *> &part(int i) const { return m_parts[static_cast<std::size_t>(i)]; }

private:
    const Layout &originLayout(const Binding *origin) const;

    const Binding &m_b;
    const EmitOptions m_o;
    std::vector<const Namespace *> m_namespaces;
    std::map<const Namespace *, std::string> m_headers;
    std::vector<Chunk> m_chunks;
    std::map<const ResolvedType *, std::string> m_classHeaders;
    std::vector<const ResolvedType *> m_classOrder;
    std::vector<std::vector<const ResolvedType *>> m_parts;
    mutable std::map<const Binding *, std::unique_ptr<Layout>> m_origins;
};

std::vector<EmittedFile> emitHeaders(const Layout &layout);
EmittedFile emitPart(const Layout &layout, int index);
EmittedFile emitRegistration(const Layout &layout);

} // namespace bindgen::detail
