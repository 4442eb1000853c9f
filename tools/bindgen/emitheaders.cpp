// The binding's headers: forward declarations for all, one header per namespace.
#include "emitter_p.h"

#include <algorithm>

namespace bindgen::detail {

namespace {

// Tells whether a field of these classes holds the scalar, directly or as the item of an array
// type. A field whose type is an array of decimals has no scalar of its own, so the second test
// looks at the array's item. A field of class type does not count, even when that class holds the
// scalar itself.
bool usesScalar(const std::vector<const ResolvedType *> &types, Scalar s)
{
    for (const ResolvedType *t : types) {
        for (const ResolvedElement &e : t->elements) {
            if (e.type.scalar == s ||
                (e.type.type && e.type.type->decl->kind == TypeKind::Array && e.type.type->item.scalar == s))
                return true;
        }
    }
    return false;
}

// Builds the text of each header from one layout. The public methods return a path with its text
// and change no state, so they can run in any order. Only references are kept, so the layout and
// the binding's description must outlive the writer, and the description pointer must be set
// before construction.
class HeaderWriter
{
public:
    explicit HeaderWriter(const Layout &layout) : m_l(layout), m_d(*layout.binding().description) {}

    // The sections follow what C++ must have seen first: enumerations, class declarations and
    // imported aliases come before the array aliases, because an array's item type may name any of
    // them.
    EmittedFile typesHeader() const
    {
        std::ostringstream o;
        o << stamp(m_l.options().origin)
          << "#pragma once\n\n"
             "#include \"soap/dynarray.h\"\n"
             "#include \"soap/typeinfo.h\"\n";
        // The set yields the includes sorted and without duplicates. Whether it is empty also
        // decides below if the section of imported aliases is written.
        const std::set<std::string> imports = m_l.importedTypesHeaders();
        for (const std::string &i : imports)
            o << "#include \"" << i << "\"\n";
        // The runtime's classes are only forward declared here. A chunk header includes the full
        // definition of a value class when one of its own classes uses it.
        o << "\n#include <QString>\n\n"
             "#include <cstdint>\n\n"
             "namespace talvo {\nclass UnitSequence;\nclass Variant;\n}\n\n"
             "namespace soap {\nclass TXSDecimal;\nclass TXSDateTime;\n}\n\n"
             "namespace "
          << m_l.cppNs() << " {\n\n";
        for (const auto &t : m_l.binding().types) {
            if (t->decl->kind == TypeKind::Enumeration && !t->imported())
                enumeration(o, *t);
        }
        o << "\n";
        // With these declarations an array alias or a field can name a class before the header
        // that defines it is included.
        for (const ResolvedType *t : m_l.classOrder()) {
            o << "class " << t->name << ";\n";
            if (!t->elementName.empty())
                o << "class " << t->elementName << ";\n";
        }
        if (!imports.empty()) {
            o << "\n// The classes, enumerations and arrays this binding shares with the bindings it imports.\n";
            for (const auto &t : m_l.binding().types) {
                if (!t->imported())
                    continue;
                // An alias keeps the imported class one C++ type in both bindings, so an object
                // made through one can be passed to the other without conversion.
                o << "using " << t->name << " = " << Layout::originName(*t) << ";\n";
                if (!t->elementName.empty())
                    o << "using " << t->elementName << " = " << Layout::originName(*t, true) << ";\n";
            }
        }
        o << "\n";
        // Simple types are aliases of the same QString, so the C++ compiler can't tell two of them
        // apart or overload on them. Only their separate typeInfo_ functions keep them distinct.
        for (const auto &t : m_l.binding().types) {
            if (t->imported())
                continue;
            if (t->decl->kind == TypeKind::Array)
                o << "using " << t->name << " = ::soap::DynArray<" << m_l.cppType(t->item) << ">;\n";
            else if (t->decl->kind == TypeKind::Simple)
                o << "using " << t->name << " = QString;\n";
        }
        o << "\n";
        // Local types get a function declaration, which the part sources define. Imported types
        // get a reference to the function that already exists, so no second definition is written
        // for them.
        for (const auto &t : m_l.binding().types) {
            if (t->imported()) {
                typeInfoAlias(o, t->name, Layout::originName(*t, false, "typeInfo_"));
                if (!t->elementName.empty())
                    typeInfoAlias(o, t->elementName, Layout::originName(*t, true, "typeInfo_"));
                continue;
            }
            o << "const ::soap::TypeInfo &typeInfo_" << t->name << "();\n";
            if (!t->elementName.empty())
                o << "const ::soap::TypeInfo &typeInfo_" << t->elementName << "();\n";
        }
        o << "\n";
        for (const ResolvedPort &p : m_l.binding().ports)
            o << "const ::soap::InterfaceInfo &interfaceInfo_" << p.decl->name << "();\n";
        o << "\n/// Start-up of the binding's unit: registers it once per load.\n"
          << "void " << m_d.startup << "();\n";
        for (const ResolvedProcedure &p : m_l.binding().procedures) {
            // A procedure without a name has no function of its own, here or in the registration
            // source.
            if (!p.decl->name.empty())
                o << "void " << p.decl->name << "();\n";
        }
        o << "\n/// Adds the binding's unit (start-up " << m_d.startup << ") to the library's sequence.\n"
          << "void registerUnits_" << m_d.binding << "(::talvo::UnitSequence &sequence);\n\n"
          << "} // namespace " << m_l.cppNs() << "\n";
        return {m_l.typesHeader(), o.str()};
    }

    // Collects the includes from what the chunk's classes need, then writes the classes in the
    // chunk's order. A base class in the same chunk must therefore come before the classes derived
    // from it.
    EmittedFile chunkHeader(const Layout::Chunk &chunk) const
    {
        std::set<std::string> includes{m_l.typesHeader()};
        bool header = false, remotable = false;
        for (const ResolvedType *t : chunk.classes) {
            // C++ needs the complete base class to derive from it. A base in this same chunk is
            // skipped, as the header would otherwise include itself.
            if (t->base && m_l.headerOfClass(t->base) != chunk.header)
                includes.insert(m_l.headerOfClass(t->base));
            header = header || t->header;
            // This mirrors the choice of base in classDeclaration: only a class with neither a
            // base nor the header mark derives directly from TRemotable. A derived class gets that
            // definition through its base's header.
            remotable = remotable || (!t->header && !t->base);
        }
        if (header)
            includes.insert("soap/soapheader.h");
        if (remotable)
            includes.insert("soap/remotable.h");
        if (usesScalar(chunk.classes, Scalar::Variant))
            includes.insert("base/variant.h");
        if (usesScalar(chunk.classes, Scalar::XmlDocument))
            includes.insert("soap/xmldocument.h");
        // Callers fill these elements with new value objects.
        if (usesScalar(chunk.classes, Scalar::Decimal))
            includes.insert("soap/xsdecimal.h");
        if (usesScalar(chunk.classes, Scalar::DateTime))
            includes.insert("soap/xsdatetime.h");

        std::ostringstream o;
        o << stamp(m_l.options().origin) << "#pragma once\n\n";
        for (const std::string &i : includes)
            o << "#include \"" << i << "\"\n";
        o << "\n#include <cstddef>\n\nnamespace " << m_l.cppNs() << " {\n";
        for (const ResolvedType *t : chunk.classes)
            classDeclaration(o, *t);
        o << "\n} // namespace " << m_l.cppNs() << "\n";
        return {chunk.header, o.str()};
    }

    // A namespace of several chunks, of imported classes, or of enumerations
    // and arrays only.
    EmittedFile namespaceHeader(const Namespace *ns) const
    {
        std::ostringstream o;
        o << stamp(m_l.options().origin) << "#pragma once\n\n#include \"" << m_l.typesHeader() << "\"\n";
        // Chunks are matched by the address of their namespace, not by its text, and stay in the
        // layout's order.
        for (const Layout::Chunk &c : m_l.chunks()) {
            if (c.ns == ns)
                o << "#include \"" << c.header << "\"\n";
        }
        for (const std::string &h : m_l.importedHeaders(ns))
            o << "#include \"" << h << "\"\n";
        return {m_l.headerOf(ns), o.str()};
    }

    // Includes each namespace by headerOf, which names either a chunk's own header or one from
    // namespaceHeader. emitHeaders makes sure that exactly one of the two writes that path.
    EmittedFile umbrella() const
    {
        std::ostringstream o;
        o << stamp(m_l.options().origin) << "#pragma once\n\n"
          << "// The whole binding; a file that needs one namespace includes its header.\n"
          << "#include \"" << m_l.typesHeader() << "\"\n";
        for (const Namespace *ns : m_l.namespaces())
            o << "#include \"" << m_l.headerOf(ns) << "\"\n";
        return {"bindings/" + m_l.options().name + ".h", o.str()};
    }

private:
    // The imported type's own function under this binding's name, so that the
    // tables take its address as any other.
    static void typeInfoAlias(std::ostream &o, const std::string &name, const std::string &origin)
    {
        // Calling the reference or taking its address reaches the original function, so both
        // bindings see the same address. The inline keyword lets the definition sit in a header
        // that several sources include.
        o << "inline constexpr const ::soap::TypeInfo &(&typeInfo_" << name << ")() = " << origin << ";\n";
    }

    // Enumerators keep the order of the declared values, so an enumerator's number is also its
    // index in the values table that the part source writes. The byte type holds the numbers 0 to
    // 255.
    static void enumeration(std::ostream &o, const ResolvedType &t)
    {
        o << "enum class " << t.name << " : std::uint8_t {";
        std::set<std::string> used;
        for (std::size_t i = 0; i < t.decl->values.size(); ++i) {
            std::string e = enumerator(t.decl->values[i]);
            // Different values can give the same enumerator. Underscores are added until the name
            // is free: three values that all give "a" become a, a_ and a__.
            while (!used.insert(e).second)
                e += "_";
            o << (i ? ", " : " ") << e;
        }
        o << " };\n";
    }

    // Writes the type class and, if it has one, its element class. A resolved base takes
    // precedence over the header mark, so a header type with a base derives from that base.
    void classDeclaration(std::ostream &o, const ResolvedType &t) const
    {
        const std::string base = t.base     ? m_l.qualified(t.base->name)
                                 : t.header ? "::soap::TSOAPHeader"
                                            : "::soap::TRemotable";
        o << "\nclass " << t.name << " : public " << base << "\n{\npublic:\n";
        // The part source defines the destructor under the same condition. If the two tests
        // differed, the class would have a destructor declared but not defined, or defined but not
        // declared.
        if (ownsSomething(t))
            o << "    ~" << t.name << "() override;\n\n";
        for (const ResolvedElement &e : t.elements) {
            const std::string &x = e.decl->name;
            const std::string type = m_l.cppType(e.type);
            // Bit 0 of the flags marks an optional element: flags 3 gives an extra _Specified
            // field, flags 2 does not.
            const bool optional = (e.decl->flags & 1) != 0;
            // "T *name" for pointers, "T name" otherwise.
            const std::string plain = type.back() == '*' ? type : type + " ";
            // Both forms end so that a name can follow directly: "int" becomes "int ", while a
            // pointer or a reference already ends in its sign.
            const std::string arg = passByReference(e.type) ? "const " + type + " &" : plain;
            // Only the getter goes through memberName. The field and the Write and Is methods use
            // the element name behind their prefix.
            o << "    " << arg << memberName(x, t.name) << "() const { return F" << x << "; }\n";
            o << "    void Write" << x << "(" << arg << "Value) { F" << x << " = Value;"
              << (optional ? " F" + x + "_Specified = true;" : std::string()) << " }\n";
            o << "    bool Is" << x << "Present() const { return " << (optional ? "F" + x + "_Specified" : "true")
              << "; }\n";
        }
        if (ownsSomething(t) || !t.elements.empty())
            o << "\n";
        o << "    static const ::soap::TypeInfo &staticTypeInfo() { return typeInfo_" << t.name << "(); }\n";
        // Without elements there is no fieldOf, and the type information then passes nullptr in
        // its place.
        if (!t.elements.empty()) {
            o << "    /// Field access by element index, for the type information.\n"
              << "    static ::soap::FieldRef fieldOf(::soap::TRemotable &object, std::size_t index);\n"
              << "\nprivate:\n";
            for (const ResolvedElement &e : t.elements) {
                const std::string type = m_l.cppType(e.type);
                // The braces start pointers at null and numbers at zero, so a field has a defined
                // value before anything is written to it.
                o << "    " << type << (type.back() == '*' ? "" : " ") << "F" << e.decl->name << "{};\n";
                if (e.decl->flags & 1)
                    o << "    bool F" << e.decl->name << "_Specified = false;\n";
            }
        }
        o << "};\n";
        // The element class adds no fields. What sets it apart is its own type information, which
        // has the type class as its base.
        if (!t.elementName.empty()) {
            o << "\n/// Element class of " << t.decl->xmlName << ".\nclass " << t.elementName << " : public "
              << m_l.qualified(t.name) << "\n{\npublic:\n"
              << "    static const ::soap::TypeInfo &staticTypeInfo() { return typeInfo_" << t.elementName
              << "(); }\n};\n";
        }
    }

    const Layout &m_l;
    const Description &m_d;
};

} // namespace

std::vector<EmittedFile> emitHeaders(const Layout &layout)
{
    const HeaderWriter w(layout);
    std::vector<EmittedFile> files{w.umbrella(), w.typesHeader()};
    for (const Layout::Chunk &c : layout.chunks())
        files.push_back(w.chunkHeader(c));
    for (const Namespace *ns : layout.namespaces()) {
        // A namespace whose own header is already a chunk's header gets no further file, since two
        // files would share one path. If it has two chunks with other header names, the test finds
        // no match and a header including both is written.
        if (std::none_of(layout.chunks().begin(), layout.chunks().end(),
                         [&](const Layout::Chunk &c) { return c.header == layout.headerOf(ns); }))
            files.push_back(w.namespaceHeader(ns));
    }
    return files;
}

} // namespace bindgen::detail
