/*
 * Turns a parsed binding description into a Binding, with names assigned, type references
 * resolved, registrations ordered and declared totals checked, and throws DescriptionError at the
 * first rule that fails. Registered types are collected first and every later step works on that
 * set. Names come before type forms, forms before the comparison with imported bindings, and
 * registrations and ports before the counts. Imported bindings go through the same analysis
 * recursively. The result points back into the description, so the description has to outlive it.
 */
#include "analysis.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace bindgen {

// Matching is exact and case-sensitive: "string" is a scalar, "String" is not. None is no error
// here; resolveRef takes it as the sign to look for a declared type instead.
Scalar scalarNamed(const std::string &word)
{
    static const std::map<std::string, Scalar> scalars = {
        {"string", Scalar::String},
        {"Integer", Scalar::Integer},
        {"Int64", Scalar::Int64},
        {"SmallInt", Scalar::SmallInt},
        {"Byte", Scalar::Byte},
        {"Boolean", Scalar::Boolean},
        {"Double", Scalar::Double},
        {"decimal", Scalar::Decimal},
        {"dateTime", Scalar::DateTime},
        {"Variant", Scalar::Variant},
        {"XML document", Scalar::XmlDocument},
    };
    const auto it = scalars.find(word);
    return it == scalars.end() ? Scalar::None : it->second;
}

namespace {

bool isIdentifier(const std::string &s)
{
    // The cast to unsigned char is needed because the cctype functions have undefined behaviour
    // for negative char values, which bytes above 127 can be. An empty string is rejected before
    // s[0] is read.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A qualifier names a namespace by its whole name or by a tail of it.
bool qualifierMatches(const std::string &nsId, const std::string &qualifier)
{
    // An empty qualifier matches every namespace, so an unqualified name is looked up in all of
    // them.
    if (qualifier.empty() || nsId == qualifier)
        return true;
    // The tail has to start right after a dot. For "a.b.sales", both "sales" and "b.sales" match,
    // but "ales" does not, since the character before it is 's'. The size test comes first so that
    // neither subtraction can wrap.
    return nsId.size() > qualifier.size() &&
           nsId.compare(nsId.size() - qualifier.size(), qualifier.size(), qualifier) == 0 &&
           nsId[nsId.size() - qualifier.size() - 1] == '.';
}

std::string describe(const TypeDecl &t)
{
    return t.ns->id + "." + t.xmlName + " (" + t.where.text() + ")";
}

// Serves one run only: run() moves the finished Binding out, and the maps left behind refer to
// types it no longer owns. The steps share m_b and fill it in place, so each relies on the fields
// set by those before it.
class Analyser
{
public:
    explicit Analyser(const Description &d) : m_d(d) { m_b.description = &d; }

    // The order of the steps matters. assignNames needs the collected types; resolveTypes tests
    // element class names; resolveImports compares resolved bases, elements and items;
    // checkRegistrationOrder walks the resolved elements; checkCounts reads the registrations and
    // ports. An exception in any step leaves the caller with no partial result.
    Binding run()
    {
        // These become C++ names.
        if (!isIdentifier(m_d.binding))
            throw DescriptionError(m_d.where, "binding name '" + m_d.binding + "' is not an identifier");
        if (!isIdentifier(m_d.startup))
            throw DescriptionError(m_d.where, "start-up name '" + m_d.startup + "' is not an identifier");
        for (const Procedure &p : m_d.procedures) {
            if (!p.name.empty() && !isIdentifier(p.name))
                throw DescriptionError(p.where, "procedure name '" + p.name + "' is not an identifier");
        }
        collectDeclared();
        assignNames();
        resolveTypes();
        resolveImports();
        checkRegistrationOrder();
        resolvePorts();
        checkCounts();
        return std::move(m_b);
    }

private:
    // ---- name resolution -------------------------------------------------

    struct Match {
        // elementClass tells that the text was the fixed name of the element class rather than
        // that of the type itself. Lookup by XML name leaves it false.
        const TypeDecl *type = nullptr;
        bool elementClass = false;
    };

    // Resolves among every type the description loaded; `nsFilter` limits the
    // candidates to one namespace.
    Match find(const std::string &text, const Location &where, const Namespace *nsFilter = nullptr) const
    {
        // Fixed programming names are tried first, against the whole text, dots included. One such
        // hit wins even if other types bear the same XML name, so a fixed name is a way to settle
        // an ambiguity. Two hits are an error, not a reason to fall back to XML names.
        std::vector<Match> fixed;
        for (const auto &t : m_d.types) {
            if (nsFilter && t->ns != nsFilter)
                continue;
            if (!t->fixedName.empty() && t->fixedName == text)
                fixed.push_back({t.get(), false});
            if (!t->fixedElementName.empty() && t->fixedElementName == text)
                fixed.push_back({t.get(), true});
        }
        if (fixed.size() == 1)
            return fixed.front();
        if (fixed.size() > 1)
            ambiguous(text, where, fixed);

        // The last dot parts the qualifier from the local name: "a.b.Order" looks for XML name
        // "Order" in namespaces matching "a.b". Without a dot the qualifier stays empty and any
        // namespace will do.
        const auto dot = text.rfind('.');
        const std::string local = dot == std::string::npos ? text : text.substr(dot + 1);
        const std::string qualifier = dot == std::string::npos ? std::string() : text.substr(0, dot);
        std::vector<Match> byXml;
        for (const auto &t : m_d.types) {
            if (nsFilter && t->ns != nsFilter)
                continue;
            if (t->xmlName == local && qualifierMatches(t->ns->id, qualifier))
                byXml.push_back({t.get(), false});
        }
        if (byXml.empty())
            throw DescriptionError(where, "unresolved type name '" + text + "'" +
                                              (nsFilter ? " in namespace " + nsFilter->id : std::string()));
        if (byXml.size() > 1)
            ambiguous(text, where, byXml);
        return byXml.front();
    }

    // Lists each candidate with its namespace and location, so the user can see which qualifier
    // would tell them apart. Being noreturn, it lets find() go on to the next stage knowing there
    // was no conflict.
    [[noreturn]] void ambiguous(const std::string &text, const Location &where, const std::vector<Match> &m) const
    {
        std::string list;
        for (const Match &x : m)
            list += "\n    " + describe(*x.type);
        throw DescriptionError(where, "ambiguous type name '" + text +
                                          "' (qualify it or name it by its "
                                          "programming name); candidates:" +
                                          list);
    }

    const Namespace *namespaceNamed(const std::string &id, const Location &where) const
    {
        // An exact id wins at once, even after tail matches were collected: with "x.sales" and
        // "sales" both loaded, "sales" means the second. Only without an exact id must the tail
        // match be unique.
        std::vector<const Namespace *> found;
        for (const auto &ns : m_d.namespaces) {
            if (ns->id == id)
                return ns.get();
            if (qualifierMatches(ns->id, id))
                found.push_back(ns.get());
        }
        if (found.size() == 1)
            return found.front();
        throw DescriptionError(where, (found.empty() ? "unknown namespace '" : "ambiguous namespace '") + id + "'");
    }

    // Gives null for a type that was loaded but that this binding does not register. Callers turn
    // that into an error with their own context; checkRegistrationOrder can skip the test because
    // its entries are the ones that filled the map.
    ResolvedType *declared(const TypeDecl *t) const
    {
        const auto it = m_declared.find(t);
        return it == m_declared.end() ? nullptr : it->second;
    }

    FieldType resolveRef(const TypeRef &ref, const Location &where, const std::string &user)
    {
        FieldType f;
        // Scalar words take precedence over declared types of the same name. A type whose XML name
        // is "Byte" is therefore reached by a qualified name, as "ns.Byte" is not in the scalar
        // table. A reference to an element class skips the table, since a scalar has none.
        if (!ref.elementClass) {
            f.scalar = scalarNamed(ref.text);
            if (f.scalar != Scalar::None)
                return f;
        }
        // find() searches all loaded types, so a name can resolve and still be unusable here.
        // Asking declared() afterwards separates "no such type" from "not registered by this
        // binding".
        const Match m = find(ref.text, where);
        ResolvedType *t = declared(m.type);
        if (!t)
            throw DescriptionError(where, "type " + describe(*m.type) + ", used by " + user +
                                              ", is not registered by binding '" + m_d.binding + "'");
        f.type = t;
        // Either the reference itself or the name it used can ask for the element class. The test
        // on elementName depends on assignNames having run, because that is where the name is set.
        f.elementClass = ref.elementClass || m.elementClass;
        if (f.elementClass && t->elementName.empty())
            throw DescriptionError(where, "type '" + ref.text + "' has no element class");
        return f;
    }

    // ---- declared types and registration order -----------------------------

    void collectDeclared()
    {
        // The own types are registered implicitly only if no procedure has a register line. A
        // single line anywhere turns this off for the whole binding, and every type then has to be
        // listed.
        bool anyEntry = false;
        for (const Procedure &p : m_d.procedures)
            anyEntry = anyEntry || !p.entries.empty();
        if (!anyEntry) {
            // Without register lines the binding registers the types of its own
            // file, in file order.
            for (const TypeDecl *t : m_d.bindingFileTypes)
                m_implicit.push_back({RegisterEntry::Part::All, t->ns->id, t->xmlName, t->where, t});
        }
        for (const Procedure &p : m_d.procedures) {
            ResolvedProcedure rp;
            rp.decl = &p;
            m_b.procedures.push_back(rp);
            std::vector<Entry> entries;
            // Implicit entries belong to the first procedure alone; giving them to each would
            // register the types twice. m_implicit is empty when register lines exist, so this
            // changes nothing in that case.
            if (&p == &m_d.procedures.front())
                entries = m_implicit;
            for (const RegisterEntry &e : p.entries) {
                // The namespace is resolved first and then limits the search, so a register line
                // may use a short name that would be ambiguous across all namespaces.
                const Namespace *ns = namespaceNamed(e.nsId, e.where);
                const Match m = find(e.ref, e.where, ns);
                entries.push_back({e.part, ns->id, e.ref, e.where, m.type});
            }
            m_entries.push_back(entries);
            for (const Entry &e : entries) {
                // A type can have several entries, such as one for its type class and a later one
                // for its element class, but gets one ResolvedType, placed at its first mention.
                // Each is allocated separately, so the raw pointers in m_declared and elsewhere
                // stay valid as the vector grows and when the Binding is moved out.
                if (!declared(e.type)) {
                    auto rt = std::make_unique<ResolvedType>();
                    rt->decl = e.type;
                    m_declared[e.type] = rt.get();
                    m_b.types.push_back(std::move(rt));
                }
            }
        }
    }

    void assignNames()
    {
        // Holds type and element class names together, because both become names in one scope.
        // Fixed names are reserved before any name is generated, so a generated one steps around
        // them whatever the order of the types.
        std::set<std::string> used;
        auto reserve = [&](const std::string &name, const Location &where) {
            if (!isIdentifier(name))
                throw DescriptionError(where, "'" + name + "' cannot be a programming name");
            if (!used.insert(name).second)
                throw DescriptionError(where, "programming name '" + name + "' given twice");
        };
        for (const auto &t : m_b.types) {
            if (!t->decl->fixedName.empty())
                reserve(t->decl->fixedName, t->decl->where);
            if (!t->decl->fixedElementName.empty())
                reserve(t->decl->fixedElementName, t->decl->where);
        }
        // Takes the XML name if free, else the first free number from 2 up. A complex "Order" with
        // an element class and no fixed names gives "Order" to the element class and "Order2" to
        // the type class; with a second such "Order" from another namespace, the element classes
        // are "Order" and "Order2", the type classes "Order3" and "Order4".
        auto take = [&](const std::string &xml, const Location &where) {
            if (!isIdentifier(xml))
                throw DescriptionError(where, "'" + xml + "' cannot be a programming name; give one with 'as'");
            std::string name = xml;
            for (int n = 2; used.count(name); ++n)
                name = xml + std::to_string(n);
            used.insert(name);
            return name;
        };
        // Element classes take the plain and lowest numbered names, then
        // enumerations, arrays and simple types, then the type classes.
        for (const auto &t : m_b.types) {
            if (t->isComplex() && t->decl->hasElementClass)
                t->elementName = t->decl->fixedElementName.empty() ? take(t->decl->xmlName, t->decl->where)
                                                                   : t->decl->fixedElementName;
        }
        for (const auto &t : m_b.types) {
            if (!t->isComplex())
                t->name = t->decl->fixedName.empty() ? take(t->decl->xmlName, t->decl->where) : t->decl->fixedName;
        }
        for (const auto &t : m_b.types) {
            if (t->isComplex())
                t->name = t->decl->fixedName.empty() ? take(t->decl->xmlName, t->decl->where) : t->decl->fixedName;
        }
    }

    void resolveTypes()
    {
        for (const auto &t : m_b.types) {
            const TypeDecl &d = *t->decl;
            const std::string user = "'" + d.xmlName + "'";
            if (d.kind == TypeKind::Complex) {
                // "header" is a marker that sets a flag, and "-" stands for no base; anything else
                // must resolve to a type. A scalar, a type that is not complex or the name of an
                // element class is refused as a base.
                if (d.base == "header") {
                    t->header = true;
                } else if (d.base != "-") {
                    const FieldType b = resolveRef({d.base, false}, d.where, user);
                    if (!b.type || !b.type->isComplex() || b.elementClass)
                        throw DescriptionError(d.where, "the base of '" + d.xmlName + "' must be a complex type");
                    t->base = b.type;
                }
                std::set<std::string> names;
                for (const Element &e : d.elements) {
                    // Duplicates are looked for among the type's own elements only; those of its
                    // base are not consulted here.
                    if (!names.insert(e.name).second)
                        throw DescriptionError(e.where,
                                               "duplicate element '" + e.name + "' in type '" + d.xmlName + "'");
                    if (!isIdentifier(e.name))
                        throw DescriptionError(e.where, "element name '" + e.name + "' is not an identifier");
                    ResolvedElement re{&e, resolveRef(e.type, e.where, user)};
                    // The scalar case leaves re.type.type null, so that pointer is tested before
                    // its kind is read. An item element name makes sense only where there are
                    // items to name, hence the demand for an array.
                    const bool isArray = re.type.type && re.type.type->decl->kind == TypeKind::Array;
                    if (e.itemName && !isArray)
                        throw DescriptionError(e.where,
                                               "element '" + e.name + "' names an item element but is not an array");
                    t->elements.push_back(re);
                }
                // The expected count is optional and covers the elements this type declares
                // itself, without inherited ones.
                if (d.expectedElements && *d.expectedElements != static_cast<int>(d.elements.size()))
                    throw DescriptionError(d.where,
                                           "type '" + d.xmlName + "' expects " + std::to_string(*d.expectedElements) +
                                               " elements, the description gives " + std::to_string(d.elements.size()));
            } else if (d.kind == TypeKind::Array) {
                t->item = resolveRef(d.itemType, d.where, user);
                if (t->item.type && t->item.type->decl->kind == TypeKind::Array)
                    throw DescriptionError(d.where, "an array of arrays is not supported");
            } else if (d.kind == TypeKind::Enumeration) {
                std::set<std::string> values;
                for (const std::string &v : d.values) {
                    if (!values.insert(v).second)
                        throw DescriptionError(d.where,
                                               "duplicate value '" + v + "' in enumeration '" + d.xmlName + "'");
                }
                if (d.expectedValues && *d.expectedValues != static_cast<int>(d.values.size()))
                    throw DescriptionError(
                        d.where, "enumeration '" + d.xmlName + "' expects " + std::to_string(*d.expectedValues) +
                                     " values, the description gives " + std::to_string(d.values.size()));
                if (d.values.size() > 256)
                    throw DescriptionError(d.where, "an enumeration holds at most 256 values");
            }
        }
        // A base chain must end: a type cannot extend itself.
        for (const auto &t : m_b.types) {
            // With N types, a chain that ends passes through at most N - 1 bases, so more than N
            // steps prove a loop. For a single type extending itself, depth 1 is allowed and depth
            // 2 throws. This runs after the main loop because a base may come later in the list
            // and have no base of its own set yet. The type reported may merely lead into the
            // loop.
            int depth = 0;
            for (const ResolvedType *b = t->base; b; b = b->base) {
                if (++depth > static_cast<int>(m_b.types.size()))
                    throw DescriptionError(t->decl->where, "type '" + t->decl->xmlName + "' extends itself");
            }
        }
    }

    // ---- imported classes ----------------------------------------------------

    // The C++ class of a type of `owner`: its own, or the one it imports. Two
    // bindings' analyses of a third yield distinct objects for one class, so
    // classes are told apart by name.
    static std::string classOf(const ResolvedType &t, const Binding &owner)
    {
        return t.origin ? t.originBinding->description->binding + "::" + t.origin->name
                        : owner.description->binding + "::" + t.name;
    }

    // Takes the other bindings' classes for the types this one registers too:
    // the first import that registers a type gives it. Each imported type must
    // have the same form there, and what it uses must be imported as well.
    void resolveImports()
    {
        // Keeps the directly imported binding's view of a type, while t->origin goes to the
        // binding that first owns it. The form is compared with the former.
        struct Matched {
            const ResolvedType *theirs;
            const Binding *from;
        };
        std::map<const ResolvedType *, Matched> matched; // ours -> the imported binding's
        for (const Import &i : m_d.imports) {
            // The analysis is kept in m_b.imports because the origin pointers set below lead into
            // it, or into bindings that it holds in turn. Dropping it would leave them dangling.
            auto imported = std::make_shared<const Binding>(analyse(*i.description));
            m_b.imports.push_back(imported);
            // Types are paired by namespace id and XML name, not by programming name, so the two
            // bindings may call the same type differently.
            std::map<std::pair<std::string, std::string>, const ResolvedType *> offered;
            for (const auto &u : imported->types)
                offered[{u->decl->ns->id, u->decl->xmlName}] = u.get();
            auto take = [&](ResolvedType *t, const ResolvedType *u) {
                // A type already taken from an earlier import stays as it is, which makes the
                // order of the imports significant. No form check is recorded for the later offer.
                if (t->origin)
                    return;
                matched[t] = {u, imported.get()};
                // Chains are cut short: if B itself imported the type from C, our origin is C's
                // type and not B's. One step from any imported type therefore reaches the class
                // that really exists.
                t->origin = u->origin ? u->origin : u;
                t->originBinding = u->origin ? u->originBinding : imported.get();
            };
            // An import without a type list takes whatever both bindings register and ignores the
            // rest. With a list, each named type must be registered on both sides, and a missing
            // one is an error.
            if (i.types.empty()) {
                for (const auto &t : m_b.types) {
                    const auto it = offered.find({t->decl->ns->id, t->decl->xmlName});
                    if (it != offered.end())
                        take(t.get(), it->second);
                }
                continue;
            }
            for (const std::string &ref : i.types) {
                const TypeDecl *decl = find(ref, i.where).type;
                ResolvedType *t = declared(decl);
                if (!t)
                    throw DescriptionError(i.where, "imported type " + describe(*decl) +
                                                        " is not registered by binding '" + m_d.binding + "'");
                const auto it = offered.find({decl->ns->id, decl->xmlName});
                if (it == offered.end())
                    throw DescriptionError(i.where, "binding '" + i.description->binding +
                                                        "' does not register type '" + ref + "' (" + describe(*decl) +
                                                        ")");
                take(t, it->second);
            }
        }
        // Waits until all imports are processed, since a type from one import may use a type that
        // comes from a later one. Checked earlier, that type would look as if it were not
        // imported.
        for (const auto &[t, m] : matched)
            checkImportedForm(*t, *m.theirs, *m.from);
    }

    void checkImportedForm(const ResolvedType &t, const ResolvedType &u, const Binding &from) const
    {
        const TypeDecl &d = *t.decl;
        const TypeDecl &o = *u.decl;
        auto differs = [&](const std::string &what) {
            throw DescriptionError(d.where, "type '" + d.xmlName + "' differs from the one it imports from binding '" +
                                                from.description->binding + "' (" + o.where.text() + "): " + what);
        };
        // Our type and theirs must name the same type: a scalar, or one class.
        auto sameType = [&](const FieldType &ours, const FieldType &theirs, const std::string &what) {
            // The negations compare only whether each side has a declared type, as the pointers
            // themselves always differ between two analyses. Past this test both sides are scalars
            // of one kind or both have a type, so the dereferences below are valid.
            if (ours.scalar != theirs.scalar || !ours.type != !theirs.type || ours.elementClass != theirs.elementClass)
                differs(what + " is of another type");
            if (!ours.type)
                return;
            // An imported class already refers to the classes of its own binding. If the used type
            // were generated anew here, there would be two distinct classes for it, so it has to
            // be imported too.
            if (!ours.type->imported())
                throw DescriptionError(d.where, "type '" + d.xmlName + "' is imported but '" +
                                                    ours.type->decl->xmlName + "', which it uses, is not");
            // If B and C both import "Order" from D, and we take it through B while comparing with
            // C, both sides give "D::Order" although the objects differ.
            if (classOf(*ours.type, m_b) != classOf(*theirs.type, from))
                differs(what + " is of another type");
        };
        if (d.kind != o.kind)
            differs("another kind of type");
        const Namespace &ns = *d.ns;
        const Namespace &ons = *o.ns;
        if (ns.kind != ons.kind || ns.value != ons.value || ns.path != ons.path)
            differs("its namespace is declared otherwise");
        switch (d.kind) {
        case TypeKind::Complex:
            if (t.header != u.header || !t.base != !u.base)
                differs("another base");
            if (t.base)
                sameType({Scalar::None, t.base, false}, {Scalar::None, u.base, false}, "its base");
            // Only the presence of an element class has to agree. Its name may differ, because the
            // imported name is the one classOf uses.
            if (t.elementName.empty() != u.elementName.empty())
                differs(t.elementName.empty() ? "it has no element class" : "it has an element class");
            // Sizes are compared first because the loop uses one index on both lists. Elements are
            // paired by position, so the same elements in another order count as a difference.
            if (t.elements.size() != u.elements.size())
                differs(std::to_string(t.elements.size()) + " elements, there " + std::to_string(u.elements.size()));
            for (std::size_t k = 0; k < t.elements.size(); ++k) {
                const Element &e = *t.elements[k].decl;
                const Element &x = *u.elements[k].decl;
                const std::string what = "element '" + e.name + "'";
                if (e.name != x.name)
                    differs(what + " stands where '" + x.name + "' does");
                if (e.flags != x.flags)
                    differs(what + " has flags " + std::to_string(e.flags) + ", there " + std::to_string(x.flags));
                if (e.itemName != x.itemName)
                    differs(what + " names another item element");
                sameType(t.elements[k].type, u.elements[k].type, what);
            }
            break;
        case TypeKind::Enumeration:
            if (d.values != o.values)
                differs("other values");
            break;
        case TypeKind::Array:
            if (d.itemName != o.itemName)
                differs("another item element name");
            sameType(t.item, u.item, "its item");
            break;
        case TypeKind::Simple:
            break;
        }
    }

    void checkRegistrationOrder()
    {
        // Both sets span all procedures, taken in declaration order. A type class registered in
        // one procedure thus satisfies an element class in a later one, and a repeat is caught
        // even across procedures.
        std::set<const ResolvedType *> typeDone, elementDone;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            for (const Entry &e : m_entries[i]) {
                ResolvedType *t = declared(e.type);
                const bool complex = t->isComplex();
                if (!complex && e.part != RegisterEntry::Part::All)
                    throw DescriptionError(e.where, "'" + e.ref + "' is not a complex type: register it plainly");
                // Adds the type itself, then one ItemName registration for each element that names
                // its items, so these directly follow the class they belong to. Types that are not
                // complex give a single Info registration.
                auto doType = [&] {
                    if (!typeDone.insert(t).second)
                        throw DescriptionError(e.where, "'" + e.ref + "' is registered twice");
                    const auto kind = complex ? TypeRegistration::Kind::TypeClass : TypeRegistration::Kind::Info;
                    m_b.procedures[i].registrations.push_back({kind, t, nullptr});
                    if (complex) {
                        for (const ResolvedElement &el : t->elements) {
                            if (el.decl->itemName)
                                m_b.procedures[i].registrations.push_back(
                                    {TypeRegistration::Kind::ItemName, t, el.decl});
                        }
                    }
                };
                // The element class depends on its type class, so the latter must already be in
                // typeDone. An ElementOnly entry placed ahead of its type's entry fails here.
                auto doElement = [&] {
                    if (t->elementName.empty())
                        throw DescriptionError(e.where, "'" + e.ref + "' has no element class");
                    if (!typeDone.count(t))
                        throw DescriptionError(e.where, "the element class of '" + e.ref +
                                                            "' is registered before its type class");
                    if (!elementDone.insert(t).second)
                        throw DescriptionError(e.where, "the element class of '" + e.ref + "' is registered twice");
                    m_b.procedures[i].registrations.push_back({TypeRegistration::Kind::ElementClass, t, nullptr});
                };
                // For a complex type with an element class, All yields TypeClass, any ItemName
                // entries and then ElementClass. Without an element class, All stops after the
                // type, whereas ElementOnly reports an error.
                if (e.part != RegisterEntry::Part::ElementOnly)
                    doType();
                if (e.part == RegisterEntry::Part::ElementOnly ||
                    (e.part == RegisterEntry::Part::All && !t->elementName.empty()))
                    doElement();
            }
        }
        // Catches a type whose entries register the type class alone. The reverse needs no check,
        // since doElement already refuses an element class without its type.
        for (const auto &t : m_b.types) {
            if (!t->elementName.empty() && !elementDone.count(t.get()))
                throw DescriptionError(t->decl->where,
                                       "the element class of '" + t->decl->xmlName + "' is never registered");
        }
    }

    // ---- port types ------------------------------------------------------

    void resolvePorts()
    {
        std::set<std::string> portNames;
        for (const PortType &p : m_d.portTypes) {
            if (!portNames.insert(p.name).second)
                throw DescriptionError(p.where, "port type '" + p.name + "' declared twice");
            if (!isIdentifier(p.name))
                throw DescriptionError(p.where, "port type name '" + p.name + "' is not an identifier");
            ResolvedPort rp;
            rp.decl = &p;
            rp.ns = namespaceNamed(p.nsId, p.where);
            std::set<std::string> opNames;
            for (const Operation &op : p.operations) {
                // Operation names need be unique only within their port type; two port types may
                // share one.
                if (!opNames.insert(op.name).second)
                    throw DescriptionError(op.where, "operation '" + op.name + "' declared twice in '" + p.name + "'");
                rp.operations.push_back(resolveOperation(p, op));
            }
            for (const Header &h : p.headers) {
                ResolvedHeader rh;
                rh.decl = &h;
                const FieldType f = resolveRef({h.type.text, false}, h.where, "the header of '" + p.name + "'");
                // The reference is made to the type, yet the type must also have an element class.
                // A scalar leaves f.type null and fails the first test.
                if (!f.type || !f.type->isComplex() || f.type->elementName.empty())
                    throw DescriptionError(h.where, "a header names a complex type with an element class");
                rh.type = f.type;
                // Name and namespace fall back separately to those of the header's type. The empty
                // id is handled before the lookup because namespaceNamed would let it match every
                // namespace.
                rh.name = h.name.value_or(f.type->decl->xmlName);
                rh.ns = h.nsId.empty() ? f.type->decl->ns : namespaceNamed(h.nsId, h.where);
                rp.headers.push_back(rh);
            }
            m_b.ports.push_back(std::move(rp));
        }
    }

    ParamRegistration fromMark(const std::string &name, const ParamMark &mark, const FieldType &type,
                               const std::optional<std::string> &itemName, const Location &where)
    {
        // The namespace comes from the parameter's declared type, which a scalar lacks, so asking
        // for it there is an error. Where both the mark and the parameter name an item element,
        // the mark's name wins.
        ParamRegistration r;
        r.name = name;
        r.flags = mark.flags;
        if (mark.withNamespace) {
            if (!type.type)
                throw DescriptionError(where, "'" + name + "' has a scalar type: it has no namespace option");
            r.ns = type.type->decl->ns;
        }
        r.itemName = mark.itemName ? mark.itemName : itemName;
        return r;
    }

    ResolvedOperation resolveOperation(const PortType &p, const Operation &op)
    {
        ResolvedOperation ro;
        ro.decl = &op;
        const std::string user = "operation '" + op.name + "'";
        std::set<std::string> names;
        for (const Param &param : op.params) {
            if (!names.insert(param.name).second)
                throw DescriptionError(param.where, "duplicate parameter '" + param.name + "' in " + user);
            const FieldType f = resolveRef(param.type, param.where, user);
            // paramTypes gets one entry per parameter, in order. registrations may be shorter, so
            // the two lists must not be matched by index.
            ro.paramTypes.push_back(f);
            // An explicit mark replaces the platform rules for that parameter. With neither a mark
            // nor those rules, the parameter is resolved but not registered.
            if (param.mark) {
                ro.registrations.push_back(fromMark(param.name, *param.mark, f, param.itemName, param.where));
            } else if (p.platformParamRules) {
                // Complex, array and enumeration parameters always; strings
                // always; decimal, date-time and Boolean ones where marked
                // [nil]; Integer ones never.
                if (f.type) {
                    // Every declared type takes this branch, simple types included, and is
                    // registered with its namespace. The flags are 0 when the parameter is marked
                    // required and 4 otherwise.
                    ParamMark m{param.markedReq ? 0 : 4, true, std::nullopt};
                    ro.registrations.push_back(fromMark(param.name, m, f, param.itemName, param.where));
                } else if (f.scalar == Scalar::String ||
                           (param.markedNil && (f.scalar == Scalar::Decimal || f.scalar == Scalar::DateTime ||
                                                f.scalar == Scalar::Boolean))) {
                    ro.registrations.push_back({param.name, 4, nullptr, std::nullopt});
                }
            }
        }
        if (op.result)
            ro.result = resolveRef(*op.result, op.where, user);
        if (p.methodInfo) {
            // Fills in the operation's name wherever the token stands: "%operationName%Result" for
            // "GetOrder" gives "GetOrderResult". The name is set even for an operation without a
            // result, and checkCounts counts it as a method.
            std::string ret = p.methodInfo->returnName;
            const std::string token = "%operationName%";
            for (auto pos = ret.find(token); pos != std::string::npos; pos = ret.find(token))
                ret.replace(pos, token.size(), op.name);
            ro.returnName = ret;
            // The result is registered after all parameters, under the return name, and only if
            // the operation has a result and the port type gives a mark for it.
            if (ro.result && p.methodInfo->resultMark)
                ro.registrations.push_back(
                    fromMark(ret, *p.methodInfo->resultMark, *ro.result, std::nullopt, op.where));
        }
        return ro;
    }

    // ---- counts ----------------------------------------------------------

    static void addRegistrationCounts(std::map<std::string, int> &c, const std::vector<TypeRegistration> &regs)
    {
        // Type and element classes share one count, so a complex type registered with its element
        // class adds 2 to "classes", plus 1 to "items" for each element that names its items.
        for (const TypeRegistration &r : regs) {
            switch (r.kind) {
            case TypeRegistration::Kind::Info:
                ++c["infos"];
                break;
            case TypeRegistration::Kind::TypeClass:
            case TypeRegistration::Kind::ElementClass:
                ++c["classes"];
                break;
            case TypeRegistration::Kind::ItemName:
                ++c["items"];
                break;
            }
        }
    }

    // Checks only the keys the description states; other counts are not compared. `actual` is a
    // copy because operator[] adds missing keys, which then read as 0, so expecting 0 of something
    // that never occurs passes.
    static void compare(const std::map<std::string, int> &expected, std::map<std::string, int> actual,
                        const std::string &what, const Location &where)
    {
        for (const auto &[key, n] : expected) {
            if (actual[key] != n)
                throw DescriptionError(where, what + " expects " + std::to_string(n) + " " + key +
                                                  ", the description gives " + std::to_string(actual[key]));
        }
    }

    void checkCounts()
    {
        // Gathers the figures for the whole binding while each procedure and port type is checked
        // against its own. A mismatch in one of those is thus reported before any mismatch in the
        // total.
        std::map<std::string, int> total;
        for (const ResolvedProcedure &p : m_b.procedures) {
            std::map<std::string, int> c;
            addRegistrationCounts(c, p.registrations);
            addRegistrationCounts(total, p.registrations);
            compare(p.decl->expected, c, "procedure '" + p.decl->name + "'", p.decl->where);
        }
        for (const ResolvedPort &p : m_b.ports) {
            std::map<std::string, int> c;
            c["operations"] = static_cast<int>(p.operations.size());
            for (const ResolvedOperation &op : p.operations) {
                // The sum starts from 0 because operator[] creates the entry with that value.
                // Registrations of results are counted under "params" along with those of
                // parameters.
                c["methods"] += op.returnName ? 1 : 0;
                c["params"] += static_cast<int>(op.registrations.size());
            }
            c["headers"] = static_cast<int>(p.headers.size());
            compare(p.decl->expected, c, "port type '" + p.decl->name + "'", p.decl->where);
            for (const auto &[k, v] : c)
                total[k] += v;
        }
        // Counts each registered type once by kind, however many registrations it has. Imported
        // types are included, as they remain in m_b.types.
        for (const auto &t : m_b.types) {
            switch (t->decl->kind) {
            case TypeKind::Complex:
                ++total["complex"];
                total["elements"] += static_cast<int>(t->decl->elements.size());
                break;
            case TypeKind::Enumeration:
                ++total["enums"];
                total["values"] += static_cast<int>(t->decl->values.size());
                break;
            case TypeKind::Array:
                ++total["arrays"];
                break;
            case TypeKind::Simple:
                ++total["simple"];
                break;
            }
        }
        compare(m_d.expected, total, "binding '" + m_d.binding + "'", m_d.where);
    }

    struct Entry {
        RegisterEntry::Part part;
        std::string nsId;
        std::string ref;
        Location where;
        const TypeDecl *type = nullptr;
    };

    const Description &m_d;
    Binding m_b;
    // Points at the types owned by m_b, keyed by their declaration in the description.
    std::map<const TypeDecl *, ResolvedType *> m_declared;
    std::vector<Entry> m_implicit;
    // Runs parallel to m_b.procedures: entry list i produces the registrations of procedure i, so
    // both must be filled in the same loop.
    std::vector<std::vector<Entry>> m_entries; ///< per procedure
};

} // namespace

// Also called by resolveImports for each imported description, so an error inside an imported
// binding surfaces from the analysis of the one importing it.
Binding analyse(const Description &description)
{
    return Analyser(description).run();
}

} // namespace bindgen
