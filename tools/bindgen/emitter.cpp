#include "emitter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

namespace bindgen {

namespace {

const std::set<std::string> &reservedWords()
{
    // C++ keywords and the macros a standard or Qt header may define.
    static const std::set<std::string> words = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
        "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval",
        "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
        "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
        "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
        "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
        "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true",
        "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
        "wchar_t", "while", "xor", "xor_eq", "NULL", "EOF", "TRUE", "FALSE", "errno", "stdin", "stdout",
        "stderr", "assert", "emit", "signals", "slots", "foreach", "forever", "unix", "linux",
    };
    return words;
}

// A getter cannot be named like a keyword, nor like its own class (that
// would declare a constructor).
std::string memberName(const std::string &name, const std::string &className = {})
{
    return reservedWords().count(name) || name == className ? name + "_" : name;
}

// Enumerator for an XML value that may hold any character.
std::string enumerator(const std::string &value)
{
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '_') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", c);
            out += "_";
            out += hex;
        }
    }
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])))
        out = "v_" + out;
    return memberName(out);
}

std::string literal(const std::string &text)
{
    std::string out = "QStringLiteral(\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\")";
}

std::string nsExpression(const Namespace &ns)
{
    switch (ns.kind) {
    case Namespace::Kind::WcfDefault:
        return "::soap::wcfDefaultNamespace()";
    case Namespace::Kind::DataContract:
        return "::soap::dataContractNamespace(" + literal(ns.id) + ")";
    case Namespace::Kind::SerializationArrays:
        return "::soap::serializationArraysNamespace()";
    case Namespace::Kind::Message:
        return "::soap::messageNamespace()";
    case Namespace::Kind::Setting:
        return "::soap::namespaceSetting(" + literal(ns.value) + ")" +
               (ns.path.empty() ? std::string() : " + " + literal(ns.path));
    case Namespace::Kind::Literal:
        break;
    }
    return literal(ns.value);
}

class Emitter
{
public:
    Emitter(const Binding &b, std::string headerName, std::string origin)
        : m_b(b), m_d(*b.description), m_headerName(std::move(headerName)), m_origin(std::move(origin)),
          m_cppNs("::talvo::bindings::" + m_d.binding)
    {}

    EmittedFiles run()
    {
        header();
        source();
        return {m_h.str(), m_s.str()};
    }

private:
    // ---- types -----------------------------------------------------------

    std::string qualified(const std::string &name) const { return m_cppNs + "::" + name; }

    std::string cppType(const FieldType &f) const
    {
        if (!f.type) {
            switch (f.scalar) {
            case Scalar::String:
                return "QString";
            case Scalar::Integer:
                return "std::int32_t";
            case Scalar::Int64:
                return "std::int64_t";
            case Scalar::SmallInt:
                return "std::int16_t";
            case Scalar::Byte:
                return "std::uint8_t";
            case Scalar::Boolean:
                return "bool";
            case Scalar::Double:
                return "double";
            case Scalar::Decimal:
                return "::soap::TXSDecimal *";
            case Scalar::DateTime:
                return "::soap::TXSDateTime *";
            case Scalar::Variant:
                return "::talvo::Variant";
            case Scalar::XmlDocument:
                return "::soap::XmlDocumentRef";
            case Scalar::None:
                break;
            }
            return "void";
        }
        if (f.type->isComplex())
            return qualified(f.elementClass ? f.type->elementName : f.type->name) + " *";
        return qualified(f.type->name);
    }

    static bool isObject(const FieldType &f)
    {
        return f.type ? f.type->isComplex() : (f.scalar == Scalar::Decimal || f.scalar == Scalar::DateTime);
    }

    static bool isObjectArray(const FieldType &f)
    {
        return f.type && f.type->decl->kind == TypeKind::Array && isObject(f.type->item);
    }

    static bool passByReference(const FieldType &f)
    {
        if (!f.type)
            return f.scalar == Scalar::String || f.scalar == Scalar::Variant || f.scalar == Scalar::XmlDocument;
        return f.type->decl->kind == TypeKind::Array || f.type->decl->kind == TypeKind::Simple;
    }

    static bool ownsSomething(const ResolvedType &t)
    {
        return std::any_of(t.elements.begin(), t.elements.end(), [](const ResolvedElement &e) {
            return isObject(e.type) || isObjectArray(e.type) || e.type.scalar == Scalar::XmlDocument;
        });
    }

    std::string typeName(const FieldType &f) const
    {
        if (!f.type)
            return scalarWord(f.scalar);
        return f.elementClass ? f.type->elementName : f.type->name;
    }

    static std::string scalarWord(Scalar s)
    {
        static const std::map<Scalar, std::string> words = {
            {Scalar::String, "string"},     {Scalar::Integer, "Integer"}, {Scalar::Int64, "Int64"},
            {Scalar::SmallInt, "SmallInt"}, {Scalar::Byte, "Byte"},       {Scalar::Boolean, "Boolean"},
            {Scalar::Double, "Double"},     {Scalar::Decimal, "decimal"}, {Scalar::DateTime, "dateTime"},
            {Scalar::Variant, "Variant"},   {Scalar::XmlDocument, "XML document"},
        };
        const auto it = words.find(s);
        return it == words.end() ? std::string() : it->second;
    }

    // Complex types with every base before the types that extend it.
    std::vector<const ResolvedType *> classOrder() const
    {
        std::vector<const ResolvedType *> out;
        std::set<const ResolvedType *> done;
        std::function<void(const ResolvedType *)> visit = [&](const ResolvedType *t) {
            if (done.count(t))
                return;
            done.insert(t);
            if (t->base)
                visit(t->base);
            out.push_back(t);
        };
        for (const auto &t : m_b.types) {
            if (t->isComplex())
                visit(t.get());
        }
        return out;
    }

    // ---- header ----------------------------------------------------------

    void stamp(std::ostream &o) const
    {
        o << "// Generated by talvo-bindgen from " << m_origin << ".\n"
          << "// generated, do not edit: change the description and rebuild.\n\n";
    }

    void header()
    {
        std::ostream &o = m_h;
        stamp(o);
        o << "#pragma once\n\n"
             "#include \"base/variant.h\"\n"
             "#include \"soap/dynarray.h\"\n"
             "#include \"soap/remotable.h\"\n"
             "#include \"soap/soapheader.h\"\n"
             "#include \"soap/typeinfo.h\"\n"
             "#include \"soap/xmldocument.h\"\n"
             "#include \"soap/xsdatetime.h\"\n"
             "#include \"soap/xsdecimal.h\"\n\n"
             "#include <QString>\n\n"
             "#include <cstdint>\n\n"
             "namespace talvo {\nclass UnitSequence;\n}\n\n"
             "namespace talvo::bindings::" << m_d.binding << " {\n\n";

        for (const auto &t : m_b.types) {
            if (t->decl->kind != TypeKind::Enumeration)
                continue;
            o << "enum class " << t->name << " : std::uint8_t {";
            std::set<std::string> used;
            for (std::size_t i = 0; i < t->decl->values.size(); ++i) {
                std::string e = enumerator(t->decl->values[i]);
                while (!used.insert(e).second)
                    e += "_";
                o << (i ? ", " : " ") << e;
            }
            o << " };\n";
        }
        o << "\n";
        for (const ResolvedType *t : classOrder()) {
            o << "class " << t->name << ";\n";
            if (!t->elementName.empty())
                o << "class " << t->elementName << ";\n";
        }
        o << "\n";
        for (const auto &t : m_b.types) {
            if (t->decl->kind == TypeKind::Array)
                o << "using " << t->name << " = ::soap::DynArray<" << cppType(t->item) << ">;\n";
            else if (t->decl->kind == TypeKind::Simple)
                o << "using " << t->name << " = QString;\n";
        }
        o << "\n";
        for (const auto &t : m_b.types) {
            if (!t->isComplex())
                o << "const ::soap::TypeInfo &typeInfo_" << t->name << "();\n";
        }
        for (const ResolvedType *t : classOrder())
            classDeclaration(*t);

        o << "\n";
        for (const ResolvedPort &p : m_b.ports)
            o << "const ::soap::InterfaceInfo &interfaceInfo_" << p.decl->name << "();\n";
        o << "\n/// Start-up of the binding's unit: registers it once per load.\n"
          << "void " << m_d.startup << "();\n";
        for (const ResolvedProcedure &p : m_b.procedures) {
            if (!p.decl->name.empty())
                o << "void " << p.decl->name << "();\n";
        }
        o << "\n/// Adds the binding's unit (start-up " << m_d.startup << ") to the library's sequence.\n"
          << "void registerUnits_" << m_d.binding << "(::talvo::UnitSequence &sequence);\n\n"
          << "} // namespace talvo::bindings::" << m_d.binding << "\n";
    }

    void classDeclaration(const ResolvedType &t)
    {
        std::ostream &o = m_h;
        const std::string base = t.base ? qualified(t.base->name)
                               : t.header ? "::soap::TSOAPHeader"
                                          : "::soap::TRemotable";
        o << "\nclass " << t.name << " : public " << base << "\n{\npublic:\n";
        if (ownsSomething(t))
            o << "    ~" << t.name << "() override;\n\n";
        for (const ResolvedElement &e : t.elements) {
            const std::string &x = e.decl->name;
            const std::string type = cppType(e.type);
            const bool byRef = passByReference(e.type);
            const bool optional = (e.decl->flags & 1) != 0;
            // "T *name" for pointers, "T name" otherwise.
            const std::string plain = type.back() == '*' ? type : type + " ";
            const std::string arg = byRef ? "const " + type + " &" : plain;
            o << "    " << arg << memberName(x, t.name) << "() const { return F" << x << "; }\n";
            o << "    void Write" << x << "(" << arg << "Value) { F" << x << " = Value;"
              << (optional ? " F" + x + "_Specified = true;" : std::string()) << " }\n";
            o << "    bool Is" << x << "Present() const { return " << (optional ? "F" + x + "_Specified" : "true")
              << "; }\n";
        }
        if (ownsSomething(t) || !t.elements.empty())
            o << "\n";
        o << "    static const ::soap::TypeInfo &staticTypeInfo();\n";
        if (!t.elements.empty()) {
            o << "\nprivate:\n";
            for (const ResolvedElement &e : t.elements) {
                const std::string type = cppType(e.type);
                o << "    " << type << (type.back() == '*' ? "" : " ") << "F" << e.decl->name << "{};\n";
                if (e.decl->flags & 1)
                    o << "    bool F" << e.decl->name << "_Specified = false;\n";
            }
        }
        o << "};\n";
        if (!t.elementName.empty()) {
            o << "\n/// Element class of " << t.decl->xmlName << ".\nclass " << t.elementName << " : public "
              << qualified(t.name) << "\n{\npublic:\n    static const ::soap::TypeInfo &staticTypeInfo();\n};\n";
        }
    }

    // ---- source ----------------------------------------------------------

    void source()
    {
        std::ostream &o = m_s;
        stamp(o);
        o << "#include \"" << m_headerName << "\"\n\n"
             "#include \"base/unitsequence.h\"\n"
             "#include \"soap/flags.h\"\n"
             "#include \"soap/namespaces.h\"\n"
             "#include \"soap/registries.h\"\n\n"
             "namespace talvo::bindings::" << m_d.binding << " {\n\n"
             "namespace {\n// Counts start-ups within one load: only the first registers.\n"
             "int s_startupCount = 0;\n} // namespace\n";
        for (const ResolvedType *t : classOrder()) {
            if (ownsSomething(*t))
                destructor(*t);
        }
        typeInfos();
        for (const ResolvedPort &p : m_b.ports)
            interfaceInfo(p);
        startup();
        for (const ResolvedProcedure &p : m_b.procedures) {
            if (p.decl->name.empty())
                continue;
            o << "\nvoid " << p.decl->name << "()\n{\n";
            typeRegistrations(p);
            o << "}\n";
        }
        o << "\nvoid registerUnits_" << m_d.binding << "(::talvo::UnitSequence &sequence)\n{\n"
          << "    // The unit's shut-down leaves the registrations to the runtime; it only\n"
          << "    // ends the load, so that the next load registers again.\n"
          << "    sequence.add({" << literal(m_d.unit) << ", {QString::fromUtf16(::soap::runtimeUnitName)";
        for (const std::string &u : m_d.uses)
            o << ", " << literal(u);
        o << "}, &" << m_d.startup << ", [] { s_startupCount = 0; }});\n}\n\n"
          << "} // namespace talvo::bindings::" << m_d.binding << "\n";
    }

    void destructor(const ResolvedType &t)
    {
        std::ostream &o = m_s;
        o << "\n" << t.name << "::~" << t.name << "()\n{\n";
        // Arrays of objects first, then object elements, each in element order.
        for (const ResolvedElement &e : t.elements) {
            if (!isObjectArray(e.type))
                continue;
            const std::string f = "F" + e.decl->name;
            o << "    for (std::size_t i = 0; i < " << f << ".length(); ++i) {\n"
              << "        auto *item = " << f << "[i];\n"
              << "        " << f << "[i] = nullptr;\n"
              << "        delete item;\n"
              << "    }\n"
              << "    " << f << ".clear();\n";
        }
        for (const ResolvedElement &e : t.elements) {
            const std::string f = "F" + e.decl->name;
            if (e.type.scalar == Scalar::XmlDocument)
                o << "    " << f << ".reset();\n";
            else if (isObject(e.type))
                o << "    {\n        auto *object = " << f << ";\n        " << f
                  << " = nullptr;\n        delete object;\n    }\n";
        }
        o << "}\n";
    }

    void typeInfos()
    {
        std::ostream &o = m_s;
        for (const auto &t : m_b.types) {
            const TypeDecl &d = *t->decl;
            if (t->isComplex()) {
                o << "\nconst ::soap::TypeInfo &" << t->name << "::staticTypeInfo()\n{\n"
                  << "    static const ::soap::TypeInfo info{" << literal(t->name)
                  << ", ::soap::TypeInfo::Kind::Class, "
                  << (t->base ? "&" + qualified(t->base->name) + "::staticTypeInfo()" : std::string("nullptr"))
                  << ", {";
                for (std::size_t i = 0; i < t->elements.size(); ++i)
                    o << (i ? ", " : "") << "{" << literal(t->elements[i].decl->name) << ", "
                      << t->elements[i].decl->flags << "}";
                o << "}, {}, {}};\n    return info;\n}\n";
                if (!t->elementName.empty()) {
                    o << "\nconst ::soap::TypeInfo &" << t->elementName << "::staticTypeInfo()\n{\n"
                      << "    static const ::soap::TypeInfo info{" << literal(t->elementName)
                      << ", ::soap::TypeInfo::Kind::Class, &" << qualified(t->name)
                      << "::staticTypeInfo(), {}, {}, {}};\n    return info;\n}\n";
                }
                continue;
            }
            o << "\nconst ::soap::TypeInfo &typeInfo_" << t->name << "()\n{\n"
              << "    static const ::soap::TypeInfo info{" << literal(t->name) << ", ::soap::TypeInfo::Kind::";
            if (d.kind == TypeKind::Enumeration) {
                o << "Enumeration, nullptr, {}, {";
                for (std::size_t i = 0; i < d.values.size(); ++i)
                    o << (i ? ", " : "") << literal(d.values[i]);
                o << "}, {}};\n";
            } else if (d.kind == TypeKind::Array) {
                o << "Array, nullptr, {}, {}, " << literal(typeName(t->item)) << "};\n";
            } else {
                o << "Simple, nullptr, {}, {}, {}};\n";
            }
            o << "    return info;\n}\n";
        }
    }

    void interfaceInfo(const ResolvedPort &p)
    {
        std::ostream &o = m_s;
        o << "\nconst ::soap::InterfaceInfo &interfaceInfo_" << p.decl->name << "()\n{\n"
          << "    static const ::soap::InterfaceInfo info{" << literal(p.decl->name) << ", " << literal(p.decl->guid)
          << ", {";
        for (std::size_t i = 0; i < p.operations.size(); ++i) {
            const ResolvedOperation &op = p.operations[i];
            o << (i ? "," : "") << "\n        {" << literal(op.decl->name) << ", {";
            for (std::size_t j = 0; j < op.decl->params.size(); ++j) {
                const Param &param = op.decl->params[j];
                const char *kind = param.kind == Param::Kind::Var   ? "Var"
                                 : param.kind == Param::Kind::Out   ? "Out"
                                                                    : "In";
                o << (j ? ", " : "") << "{" << literal(param.name) << ", " << literal(typeName(op.paramTypes[j]))
                  << ", ::soap::ParamKind::" << kind << "}";
            }
            o << "}, " << (op.result ? literal(typeName(*op.result)) : std::string("QString()")) << "}";
        }
        o << "}};\n    return info;\n}\n";
    }

    // Local names for the namespaces a procedure uses, computed once.
    std::string nsVar(const Namespace *ns, std::map<const Namespace *, std::string> &vars, std::ostream &o)
    {
        const auto it = vars.find(ns);
        if (it != vars.end())
            return it->second;
        const std::string name = "ns" + std::to_string(vars.size());
        o << "    const QString " << name << " = " << nsExpression(*ns) << ";\n";
        vars[ns] = name;
        return name;
    }

    std::string paramOptions(const ParamRegistration &r, std::map<const Namespace *, std::string> &vars,
                             std::ostream &o)
    {
        if (r.ns) {
            const std::string ns = nsVar(r.ns, vars, o);
            std::string tail = "\\\"";
            if (r.itemName)
                tail += ", ArrayItemName=\\\"" + *r.itemName + "\\\"";
            return "QStringLiteral(\"[Namespace=\\\"\") + " + ns + " + QStringLiteral(\"" + tail + "]\")";
        }
        if (r.itemName)
            return literal("[ArrayItemName=\"" + *r.itemName + "\"]");
        return "QString()";
    }

    void startup()
    {
        std::ostream &o = m_s;
        o << "\nvoid " << m_d.startup << "()\n{\n    if (++s_startupCount > 1)\n        return;\n";
        std::map<const Namespace *, std::string> vars;
        if (!m_b.ports.empty())
            o << "    ::soap::TInvokableClassRegistry &inv = ::soap::invRegistry();\n";
        for (const ResolvedPort &p : m_b.ports) {
            const std::string intf = "interfaceInfo_" + p.decl->name + "()";
            const std::string ns = nsVar(p.ns, vars, o);
            o << "    inv.RegisterInterface(" << intf << ", " << ns << ", " << literal(p.decl->encoding)
              << ", QString(), QString());\n";
            const std::string action = p.decl->actionWithNamespace
                                           ? ns + " + " + literal(p.decl->actionText)
                                           : literal(p.decl->actionText);
            o << "    inv.RegisterDefaultSOAPAction(" << intf << ", " << action << ");\n";
            if (p.decl->document)
                o << "    inv.RegisterInvokeOptions(" << intf << ", ::soap::ioDocument);\n";
            for (const ResolvedOperation &op : p.operations) {
                if (op.returnName)
                    o << "    inv.RegisterMethodInfo(" << intf << ", " << literal(op.decl->name) << ", QString(), "
                      << literal("[ReturnName=\"" + *op.returnName + "\"]") << ", " << p.decl->methodInfo->flags
                      << ");\n";
                for (const ParamRegistration &r : op.registrations) {
                    const std::string options = paramOptions(r, vars, o);
                    o << "    inv.RegisterParamInfo(" << intf << ", " << literal(op.decl->name) << ", "
                      << literal(r.name) << ", QString(), " << options << ", " << r.flags << ");\n";
                }
            }
        }
        for (const ResolvedPort &p : m_b.ports) {
            for (const ResolvedHeader &h : p.headers) {
                const std::string ns = nsVar(h.ns, vars, o);
                o << "    inv.RegisterHeaderClass(interfaceInfo_" << p.decl->name << "(), "
                  << qualified(h.type->elementName) << "::staticTypeInfo(), " << literal(h.name) << ", " << ns
                  << ", " << h.decl->use << ", " << (h.decl->required ? "true" : "false") << ");\n";
            }
        }
        typeRegistrations(m_b.procedures.front(), &vars);
        for (const ResolvedProcedure &p : m_b.procedures) {
            if (!p.decl->name.empty())
                o << "    " << p.decl->name << "();\n";
        }
        o << "}\n";
    }

    void typeRegistrations(const ResolvedProcedure &p, std::map<const Namespace *, std::string> *shared = nullptr)
    {
        std::ostream &o = m_s;
        if (p.registrations.empty())
            return;
        std::map<const Namespace *, std::string> own;
        std::map<const Namespace *, std::string> &vars = shared ? *shared : own;
        o << "    ::soap::TRemotableTypeRegistry &rem = ::soap::remTypeRegistry();\n";
        for (const TypeRegistration &r : p.registrations) {
            const ResolvedType &t = *r.type;
            const std::string xml = t.decl->xmlName;
            switch (r.kind) {
            case TypeRegistration::Kind::Info: {
                const std::string ns = nsVar(t.decl->ns, vars, o);
                o << "    rem.RegisterXSInfo(typeInfo_" << t.name << "(), " << ns << ", " << literal(t.name) << ", "
                  << (xml == t.name ? std::string("QString()") : literal(xml)) << ");\n";
                break;
            }
            case TypeRegistration::Kind::TypeClass:
            case TypeRegistration::Kind::ElementClass: {
                const std::string &name = r.kind == TypeRegistration::Kind::TypeClass ? t.name : t.elementName;
                const std::string ns = nsVar(t.decl->ns, vars, o);
                o << "    rem.RegisterXSClass(" << qualified(name) << "::staticTypeInfo(), " << ns << ", "
                  << literal(name) << ", " << (xml == name ? std::string("QString()") : literal(xml)) << ");\n";
                break;
            }
            case TypeRegistration::Kind::ItemName:
                o << "    rem.RegisterExternalPropName(" << qualified(t.name) << "::staticTypeInfo(), "
                  << literal(r.element->name) << ", " << literal("[ArrayItemName=\"" + *r.element->itemName + "\"]")
                  << ");\n";
                break;
            }
        }
    }

    const Binding &m_b;
    const Description &m_d;
    std::string m_headerName;
    std::string m_origin;
    std::string m_cppNs;
    std::ostringstream m_h;
    std::ostringstream m_s;
};

} // namespace

EmittedFiles emit(const Binding &binding, const std::string &headerName, const std::string &origin)
{
    return Emitter(binding, headerName, origin).run();
}

} // namespace bindgen
