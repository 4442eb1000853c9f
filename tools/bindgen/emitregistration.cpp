// The registration source: constant tables of registry calls that the
// runtime walks, in the binding's order.
#include "emitter_p.h"

namespace bindgen::detail {

namespace {

// Writes the tables first and the file around them afterwards. Each table entry refers to its
// namespace by index, and nsIndex gives out these numbers while the entries are written, so the
// namespaces table can only be written once all entries exist. A writer therefore serves for one
// run.
class RegistrationWriter
{
public:
    explicit RegistrationWriter(const Layout &layout) : m_l(layout), m_d(*layout.binding().description) {}

    EmittedFile run()
    {
        std::ostringstream tables;
        const Binding &b = m_l.binding();
        // The start-up's own table: port types, headers, then its types.
        std::ostringstream startup;
        for (const ResolvedPort &p : b.ports)
            portEntries(startup, p);
        for (const ResolvedPort &p : b.ports) {
            // The header is registered with the type information of its element class, so a
            // header's type needs an element class name.
            for (const ResolvedHeader &h : p.headers)
                startup << "    {.call = Call::HeaderClass, .ns = " << nsIndex(h.ns) << ", .value = " << h.decl->use
                        << ", .port = &interfaceInfo_" << p.decl->name << ", .type = &typeInfo_" << h.type->elementName
                        << ", .text2 = " << u16(h.name) << ", .required = " << (h.decl->required ? "true" : "false")
                        << "},\n";
        }
        // The first procedure's types join the start-up's own table, so the binding must have at
        // least one procedure.
        typeEntries(startup, b.procedures.front());
        // An empty table would not compile in C++, so both the table and the call that reads it
        // depend on this flag.
        const bool startupTable = !startup.str().empty();
        if (startupTable)
            tables << "\nconstexpr ::soap::RegistrationEntry startupEntries[] = {\n" << startup.str() << "};\n";
        // A named procedure without registrations gets no table, but its function is still written
        // below with an empty body, as the types header declares it and the start-up calls it.
        for (const ResolvedProcedure &p : b.procedures) {
            if (p.decl->name.empty() || p.registrations.empty())
                continue;
            std::ostringstream entries;
            typeEntries(entries, p);
            tables << "\nconstexpr ::soap::RegistrationEntry entries_" << p.decl->name << "[] = {\n"
                   << entries.str() << "};\n";
        }

        std::ostringstream o;
        o << stamp(m_l.options().origin) << "#include \"" << m_l.typesHeader() << "\"\n\n"
          << "#include \"base/unitsequence.h\"\n"
             "#include \"soap/registrationtable.h\"\n"
             "#include \"soap/registries.h\"\n\n"
             "#include <iterator>\n\n"
             "namespace "
          << m_l.cppNs()
          << " {\n\n"
             "namespace {\n\n// Counts start-ups within one load: only the first registers.\n"
             "int s_startupCount = 0;\n\nusing Call = ::soap::RegistrationEntry::Call;\n";
        // All calls of nsIndex have to be done by this point. A namespace numbered later would be
        // missing from the table its entry points into.
        if (!m_nsOrder.empty()) {
            o << "\nconstexpr ::soap::NamespaceEntry namespaces[] = {\n";
            for (const Namespace *ns : m_nsOrder)
                o << "    " << nsEntry(*ns) << ",\n";
            o << "};\n";
        }
        o << tables.str() << "\n} // namespace\n";
        for (const ResolvedPort &p : b.ports)
            interfaceInfo(o, p);

        // Every registerEntries call gets the same namespaces table, so an index means the same
        // namespace in all entry tables.
        const std::string nsArgs = m_nsOrder.empty() ? "nullptr, 0" : "namespaces, std::size(namespaces)";
        // The first call raises the count from 0 to 1 and registers. A second one makes it 2 and
        // returns at once.
        o << "\nvoid " << m_d.startup << "()\n{\n    if (++s_startupCount > 1)\n        return;\n";
        if (startupTable)
            o << "    ::soap::registerEntries(" << nsArgs << ", startupEntries, std::size(startupEntries));\n";
        // The named procedures run after the start-up's own table, in the binding's order.
        for (const ResolvedProcedure &p : b.procedures) {
            if (!p.decl->name.empty())
                o << "    " << p.decl->name << "();\n";
        }
        o << "}\n";
        for (const ResolvedProcedure &p : b.procedures) {
            if (p.decl->name.empty())
                continue;
            o << "\nvoid " << p.decl->name << "()\n{\n";
            if (!p.registrations.empty())
                o << "    ::soap::registerEntries(" << nsArgs << ", entries_" << p.decl->name << ", std::size(entries_"
                  << p.decl->name << "));\n";
            o << "}\n";
        }
        o << "\nvoid registerUnits_" << m_d.binding << "(::talvo::UnitSequence &sequence)\n{\n"
          << "    // The unit's shut-down leaves the registrations to the runtime; it only\n"
          << "    // ends the load, so that the next load registers again.\n"
          << "    sequence.add({QStringLiteral(\"" << m_d.unit << "\"), {QString::fromUtf16(::soap::runtimeUnitName)";
        // The binding's used units follow the runtime's unit in the same list.
        for (const std::string &u : m_d.uses)
            o << ", QStringLiteral(\"" << u << "\")";
        o << "}, &" << m_d.startup << ", [] { s_startupCount = 0; }});\n}\n\n"
          << "} // namespace " << m_l.cppNs() << "\n";
        return {m_l.folder() + "registration.cpp", o.str()};
    }

private:
    // Numbers a namespace at its first use and returns the same number later: the first gets 0,
    // the next new one 1, and asking for the first again gives 0. Namespaces are told apart by
    // address, so two equal ones at different addresses get two entries. The pointer must not be
    // null, as the table reads through it.
    int nsIndex(const Namespace *ns)
    {
        const auto it = m_nsIndex.find(ns);
        if (it != m_nsIndex.end())
            return it->second;
        m_nsOrder.push_back(ns);
        // The namespace is already in the list here, so its index is the size less one.
        return m_nsIndex[ns] = static_cast<int>(m_nsOrder.size()) - 1;
    }

    static std::string nsEntry(const Namespace &ns)
    {
        const char *kind = "Literal";
        // The value is the argument for literals and settings. The other kinds replace it, with
        // the id for a data contract and with nullptr where no text is needed.
        std::string argument = u16(ns.value);
        switch (ns.kind) {
        case Namespace::Kind::WcfDefault:
            kind = "WcfDefault";
            argument = "nullptr";
            break;
        case Namespace::Kind::DataContract:
            kind = "DataContract";
            argument = u16(ns.id);
            break;
        case Namespace::Kind::SerializationArrays:
            kind = "SerializationArrays";
            argument = "nullptr";
            break;
        case Namespace::Kind::Message:
            kind = "Message";
            argument = "nullptr";
            break;
        case Namespace::Kind::Setting:
            kind = "Setting";
            // A setting's path is a further member of the entry and is left out when empty.
            if (!ns.path.empty())
                argument += ", " + u16(ns.path);
            break;
        case Namespace::Kind::Literal:
            break;
        }
        return std::string("{::soap::NamespaceEntry::Kind::") + kind + ", " + argument + "}";
    }

    // Writes the interface itself first, then its options, then each operation's method and
    // parameters. The entries use designated initialisers, which C++ accepts only in the order the
    // struct declares its members, so a new one must be put in its proper place.
    void portEntries(std::ostream &o, const ResolvedPort &p)
    {
        const std::string port = ".port = &interfaceInfo_" + p.decl->name;
        // Taken before any other entry of the port, so that its namespace is numbered ahead of
        // those its parameters name.
        const int ns = nsIndex(p.ns);
        o << "    {.call = Call::Interface, .ns = " << ns << ", " << port << ", .text1 = " << u16(p.decl->encoding)
          << "},\n";
        // The index -1 stands for an action text that does not use the port's namespace.
        o << "    {.call = Call::DefaultSOAPAction, .ns = " << (p.decl->actionWithNamespace ? ns : -1) << ", " << port
          << ", .text1 = " << u16(p.decl->actionText) << "},\n";
        if (p.decl->document)
            o << "    {.call = Call::InvokeOptions, .value = 1, " << port << "},\n";
        for (const ResolvedOperation &op : p.operations) {
            const std::string name = u16(op.decl->name);
            // A return name is set only when method information is registered, and only then is
            // methodInfo read.
            if (op.returnName)
                o << "    {.call = Call::MethodInfo, .value = " << p.decl->methodInfo->flags << ", " << port
                  << ", .text1 = " << name << ", .text3 = " << u16(*op.returnName) << "},\n";
            for (const ParamRegistration &r : op.registrations) {
                o << "    {.call = Call::ParamInfo, ";
                // Without a namespace option the member is left out and keeps the default of the
                // entry struct.
                if (r.ns)
                    o << ".optionNs = " << nsIndex(r.ns) << ", ";
                o << ".value = " << r.flags << ", " << port << ", .text1 = " << name << ", .text2 = " << u16(r.name);
                if (r.itemName)
                    o << ", .text3 = " << u16(*r.itemName);
                o << "},\n";
            }
        }
    }

    // Turns one procedure's registrations into entries, in their given order. Both class kinds
    // become XSClass and differ only in the name they use.
    void typeEntries(std::ostream &o, const ResolvedProcedure &p)
    {
        for (const TypeRegistration &r : p.registrations) {
            const ResolvedType &t = *r.type;
            const std::string &xml = t.decl->xmlName;
            switch (r.kind) {
            case TypeRegistration::Kind::Info:
            case TypeRegistration::Kind::TypeClass:
            case TypeRegistration::Kind::ElementClass: {
                const std::string &name = r.kind == TypeRegistration::Kind::ElementClass ? t.elementName : t.name;
                o << "    {.call = Call::" << (r.kind == TypeRegistration::Kind::Info ? "XSInfo" : "XSClass")
                  << ", .ns = " << nsIndex(t.decl->ns) << ", .type = &typeInfo_" << name << ", .text2 = " << u16(name);
                // The XML name is written only when it differs from the programming name: a class
                // Order_ for the XML name Order gets it as text3, a class Order does not.
                if (xml != name)
                    o << ", .text3 = " << u16(xml);
                o << "},\n";
                break;
            }
            // The entry belongs to the class that holds the array element, and carries the
            // element's name and its item name. The item name must be set, as it is read without a
            // test.
            case TypeRegistration::Kind::ItemName:
                o << "    {.call = Call::ExternalPropName, .type = &typeInfo_" << t.name
                  << ", .text1 = " << u16(r.element->name) << ", .text3 = " << u16(*r.element->itemName) << "},\n";
                break;
            }
        }
    }

    // Describes the port's operations for the runtime. The parameter types are read by position,
    // so paramTypes must be as long as the declared parameters and in the same order.
    void interfaceInfo(std::ostream &o, const ResolvedPort &p) const
    {
        auto lit = [](const std::string &t) { return "QString::fromUtf16(" + u16(t) + ")"; };
        o << "\nconst ::soap::InterfaceInfo &interfaceInfo_" << p.decl->name << "()\n{\n"
          << "    static const ::soap::InterfaceInfo info{" << lit(p.decl->name) << ", " << lit(p.decl->guid) << ", {";
        for (std::size_t i = 0; i < p.operations.size(); ++i) {
            const ResolvedOperation &op = p.operations[i];
            o << (i ? "," : "") << "\n        {" << lit(op.decl->name) << ", {";
            for (std::size_t j = 0; j < op.decl->params.size(); ++j) {
                const Param &param = op.decl->params[j];
                const char *kind = param.kind == Param::Kind::Var   ? "Var"
                                   : param.kind == Param::Kind::Out ? "Out"
                                                                    : "In";
                o << (j ? ", " : "") << "{" << lit(param.name) << ", " << lit(m_l.typeName(op.paramTypes[j]))
                  << ", ::soap::ParamKind::" << kind << "}";
            }
            // An operation without a result has an empty string as its result type.
            o << "}, " << (op.result ? lit(m_l.typeName(*op.result)) : std::string("QString()")) << "}";
        }
        o << "}};\n    return info;\n}\n";
    }

    const Layout &m_l;
    const Description &m_d;
    std::map<const Namespace *, int> m_nsIndex;
    std::vector<const Namespace *> m_nsOrder;
};

} // namespace

EmittedFile emitRegistration(const Layout &layout)
{
    RegistrationWriter w(layout);
    return w.run();
}

} // namespace bindgen::detail
