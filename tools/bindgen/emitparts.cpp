// The part sources: destructors, field access and type information.
#include "emitter_p.h"

namespace bindgen::detail {

namespace {

// Writes one part source. Walking the types fills the include set and the two value class flags,
// and run() puts the includes in front of the finished body afterwards. A writer serves one part
// and refers to the layout's list of types, so the layout must outlive it.
class PartWriter
{
public:
    PartWriter(const Layout &layout, int index) : m_l(layout), m_types(layout.part(index)), m_index(index) {}

    EmittedFile run()
    {
        // The index counts from zero and the file names from one: index 0 gives part1.cpp.
        const std::string path = m_l.folder() + "part" + std::to_string(m_index + 1) + ".cpp";
        if (m_types.empty())
            return {path, stamp(m_l.options().origin) + "// Nothing: the binding's types fit in the parts before.\n"};
        m_includes.insert(m_l.typesHeader());
        // Only classes have members to define here, so only they need their full header. For the
        // other kinds the types header is enough.
        for (const ResolvedType *t : m_types) {
            if (t->isComplex())
                m_includes.insert(m_l.headerOfClass(t));
        }
        // The body goes to a stream of its own because writing the destructors decides whether the
        // decimal and date headers are needed, and those includes stand above it.
        std::ostringstream body;
        for (const ResolvedType *t : m_types) {
            if (!t->isComplex())
                continue;
            if (ownsSomething(*t))
                destructor(body, *t);
            if (!t->elements.empty())
                fieldAccess(body, *t);
        }
        // This loop covers all kinds of types, while the one above handles classes only.
        for (const ResolvedType *t : m_types)
            typeInfo(body, *t);

        std::ostringstream o;
        o << stamp(m_l.options().origin);
        for (const std::string &i : m_includes)
            o << "#include \"" << i << "\"\n";
        o << "#include \"soap/fieldref.h\"\n#include \"soap/ownership.h\"\n";
        if (m_decimal)
            o << "#include \"soap/xsdecimal.h\"\n";
        if (m_dateTime)
            o << "#include \"soap/xsdatetime.h\"\n";
        o << "\nnamespace " << m_l.cppNs() << " {\n" << body.str() << "\n} // namespace " << m_l.cppNs() << "\n";
        return {path, o.str()};
    }

private:
    // Nested classes may be incomplete here: their type information frees
    // them. The runtime's value classes are included.
    std::string freeArguments(const FieldType &f)
    {
        // An array is looked through to its item, since the items are what gets freed. For an
        // array of decimals this sets m_decimal and returns no extra argument; for a field of
        // class Foo it returns the address of Foo's type information function.
        const FieldType &object = f.type && f.type->decl->kind == TypeKind::Array ? f.type->item : f;
        m_decimal = m_decimal || object.scalar == Scalar::Decimal;
        m_dateTime = m_dateTime || object.scalar == Scalar::DateTime;
        return object.type ? ", &typeInfo_" + m_l.typeName(object) : std::string();
    }

    // Valid only for arrays whose item type is written as a pointer, as the last two characters
    // are cut off unseen: "Foo *" gives "Foo". The caller tests isObjectArray first.
    std::string itemClass(const FieldType &array) const
    {
        std::string type = m_l.cppType(array.type->item);
        return type.substr(0, type.size() - 2); // without " *"
    }

    void destructor(std::ostream &o, const ResolvedType &t)
    {
        o << "\n" << t.name << "::~" << t.name << "()\n{\n";
        // Arrays of objects first, then object elements, each in element order.
        for (const ResolvedElement &e : t.elements) {
            if (isObjectArray(e.type))
                o << "    ::soap::freeObjects(F" << e.decl->name << freeArguments(e.type) << ");\n";
        }
        for (const ResolvedElement &e : t.elements) {
            // XML documents are released through reset() and not through freeObject, so they are
            // sorted out before the general object test.
            if (e.type.scalar == Scalar::XmlDocument) {
                o << "    F" << e.decl->name << ".reset();\n";
            } else if (isObject(e.type)) {
                o << "    ::soap::freeObject(F" << e.decl->name << freeArguments(e.type) << ");\n";
            }
        }
        o << "}\n";
    }

    // The case numbers are the element positions, the same order as the properties table in
    // typeInfo. Both must loop over the same list, or the runtime would pair a name with the wrong
    // field. An index out of range gives an empty FieldRef. The object passed in must really be of
    // this class, as the cast does not check it.
    void fieldAccess(std::ostream &o, const ResolvedType &t)
    {
        o << "\n::soap::FieldRef " << t.name << "::fieldOf(::soap::TRemotable &object, std::size_t index)\n{\n"
          << "    auto &o = static_cast<" << t.name << " &>(object);\n    switch (index) {\n";
        for (std::size_t i = 0; i < t.elements.size(); ++i) {
            const ResolvedElement &e = t.elements[i];
            const std::string f = "o.F" + e.decl->name;
            o << "    case " << i << ":\n        return {&" << f << ", "
              << ((e.decl->flags & 1) ? "&" + f + "_Specified" : std::string("nullptr"));
            // The position in the braces matters: array operations come third, while a single
            // object leaves the third place null and puts its slot operations fourth. Other fields
            // end after the _Specified address.
            if (isObjectArray(e.type))
                o << ", ::soap::objectArrayOps<" << itemClass(e.type) << ">()";
            else if (e.type.type && e.type.type->isComplex())
                o << ", nullptr, ::soap::objectSlotOps<" << m_l.qualified(m_l.typeName(e.type)) << ">()";
            o << "};\n";
        }
        o << "    }\n    return {};\n}\n";
    }

    // Returns the value kind and sets typeFunction to the matching type information, or to nullptr
    // where there is none.
    std::string kindOf(const FieldType &f, std::string &typeFunction) const
    {
        typeFunction = "nullptr";
        if (!f.type) {
            static const std::map<Scalar, std::string> kinds = {
                {Scalar::String, "String"},
                {Scalar::Integer, "Integer"},
                {Scalar::Int64, "Int64"},
                {Scalar::SmallInt, "SmallInt"},
                {Scalar::Byte, "Byte"},
                {Scalar::Boolean, "Boolean"},
                {Scalar::Double, "Double"},
                {Scalar::Decimal, "Decimal"},
                {Scalar::DateTime, "DateTime"},
                {Scalar::Variant, "Variant"},
                {Scalar::XmlDocument, "XmlDocument"},
            };
            // A field with neither a type nor a scalar makes at() throw, so no table entry is
            // written for it.
            return kinds.at(f.scalar);
        }
        if (f.type->isComplex()) {
            typeFunction = "&typeInfo_" + m_l.typeName(f);
            return "Object";
        }
        // This has to come before the switch, where an object array would be taken for a plain
        // "Array".
        if (isObjectArray(f)) {
            // The item class, so that items can be made; none for value items.
            if (f.type->item.type)
                typeFunction = "&typeInfo_" + m_l.typeName(f.type->item);
            return "ObjectArray";
        }
        typeFunction = "&typeInfo_" + f.type->name;
        switch (f.type->decl->kind) {
        case TypeKind::Enumeration:
            return "Enumeration";
        case TypeKind::Simple:
            return "Simple";
        default:
            return "Array";
        }
    }

    // Gives the braces with creation, field access and the two casts. The casts go through the
    // class itself because a void pointer must be turned back into the type it was made from
    // before it is converted to the base.
    static std::string functions(const std::string &cls, const std::string &field)
    {
        return "{[]() -> ::soap::TRemotable * { return new " + cls + "; }, " + field +
               ", [](void *p) -> ::soap::TRemotable * { return static_cast<" + cls +
               " *>(p); }, [](::soap::TRemotable *p) -> void * { return static_cast<" + cls + " *>(p); }}";
    }

    // The information is a static inside the function, so it is built on the first call and does
    // not depend on the order in which sources are initialised. Types refer to each other by
    // function address, so a class can refer to itself or two classes to each other.
    void typeInfo(std::ostream &o, const ResolvedType &t) const
    {
        const TypeDecl &d = *t.decl;
        o << "\nconst ::soap::TypeInfo &typeInfo_" << t.name << "()\n{\n";
        switch (d.kind) {
        case TypeKind::Complex: {
            const std::size_t n = t.elements.size();
            // C++ has no arrays of length zero, so a class without elements gets no table and
            // passes nullptr with a count of 0.
            if (n) {
                o << "    static constexpr ::soap::PropertyEntry properties[] = {\n";
                for (const ResolvedElement &e : t.elements) {
                    std::string typeFunction;
                    const std::string kind = kindOf(e.type, typeFunction);
                    o << "        {" << u16(e.decl->name) << ", " << e.decl->flags << ", ::soap::ValueKind::" << kind
                      << ", " << typeFunction << "},\n";
                }
                o << "    };\n";
            }
            o << "    static const ::soap::TypeInfo info = ::soap::classInfo(" << u16(t.name) << ", "
              << (t.base ? "&typeInfo_" + t.base->name : std::string("nullptr")) << ", "
              << (n ? "properties" : "nullptr") << ", " << n << ", "
              << functions(t.name, n ? "&" + t.name + "::fieldOf" : "nullptr") << ");\n";
            break;
        }
        case TypeKind::Enumeration:
            o << "    static constexpr const char16_t *values[] = {";
            for (std::size_t i = 0; i < d.values.size(); ++i)
                o << (i ? ", " : "") << u16(d.values[i]);
            o << "};\n    static const ::soap::TypeInfo info = ::soap::enumerationInfo(" << u16(t.name) << ", values, "
              << d.values.size() << ");\n";
            break;
        case TypeKind::Array:
            // An array records its item type by name, not by function address.
            o << "    static const ::soap::TypeInfo info = ::soap::arrayInfo(" << u16(t.name) << ", "
              << u16(m_l.typeName(t.item)) << ");\n";
            break;
        case TypeKind::Simple:
            o << "    static const ::soap::TypeInfo info = ::soap::simpleInfo(" << u16(t.name) << ");\n";
            break;
        }
        o << "    return info;\n}\n";
        // The element class has no properties of its own and names the type class as its base.
        if (!t.elementName.empty()) {
            o << "\nconst ::soap::TypeInfo &typeInfo_" << t.elementName << "()\n{\n"
              << "    static const ::soap::TypeInfo info = ::soap::classInfo(" << u16(t.elementName) << ", &typeInfo_"
              << t.name << ", nullptr, 0, " << functions(t.elementName, "nullptr") << ");\n    return info;\n}\n";
        }
    }

    const Layout &m_l;
    const std::vector<const ResolvedType *> &m_types;
    int m_index;
    std::set<std::string> m_includes;
    bool m_decimal = false;
    bool m_dateTime = false;
};

} // namespace

EmittedFile emitPart(const Layout &layout, int index)
{
    PartWriter w(layout, index);
    return w.run();
}

} // namespace bindgen::detail
