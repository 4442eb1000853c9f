// The transport platform's shared data model, walked through the runtime's
// type information: every registered class, every element.
#include <bindings/platform.h>

#include <base/unitsequence.h>
#include <base/variant.h>
#include <soap/fieldref.h>
#include <soap/flags.h>
#include <soap/namespaces.h>
#include <soap/ownership.h>
#include <soap/registries.h>
#include <soap/xmldocument.h>

#include <gtest/gtest.h>

#include <functional>

namespace pm = talvo::bindings::platform;

namespace {

// A registered class with its XML name.
struct Entry {
    const soap::TypeInfo *type;
    // An element class and its type class share one XML name, so looking this name up may lead to
    // another class than the one in type.
    soap::XmlTypeName xml;
};

// Each element with the class that declares it (a base's elements come after
// the class's own, in the order destruction reaches them).
struct Element {
    // The index counts within this class's own elements and starts at 0 again for each base, so it
    // means nothing without the class. Calls such as field and isPresent need the pair.
    const soap::TypeInfo *cls;
    std::size_t index;
    const soap::PropertyInfo *property;
};

std::vector<Element> elementsOf(const soap::TypeInfo &cls)
{
    std::vector<Element> out;
    // Goes from the class up to its root, the reverse of the order on the wire. An element class
    // with no elements of its own adds nothing here, and its type class's elements follow.
    for (const soap::TypeInfo *c = &cls; c; c = c->base) {
        for (std::size_t i = 0; i < c->properties.size(); ++i)
            out.push_back({c, i, &c->properties[i]});
    }
    return out;
}

// Asks the runtime to build the namespace from the CLR name, so the tests do not repeat its fixed
// part.
QString dc(const char *clrNamespace)
{
    return soap::dataContractNamespace(QString::fromLatin1(clrNamespace));
}

class PlatformModel : public ::testing::Test
{
protected:
    // Loads the platform bindings into empty registries and lists the classes they registered. The
    // list holds type classes and element classes alike, so loops over it meet the same elements
    // through both.
    void SetUp() override
    {
        soap::freeRegistries();
        soap::addRuntimeUnit(m_load);
        pm::registerUnits_platform(m_load);
        m_load.startupAll();
        for (const soap::TypeInfo *t : soap::remTypeRegistry().types()) {
            // Arrays and enumerations are registered as types too, but they have no elements to
            // walk.
            if (t->kind == soap::TypeInfo::Kind::Class)
                m_classes.push_back({t, *soap::remTypeRegistry().xmlNameOf(*t)});
        }
    }
    void TearDown() override { m_load.shutdownAll(); }

    const soap::TypeInfo &classFor(const char *clrNamespace, const char *xmlName) const
    {
        const soap::TypeInfo *cls = soap::remTypeRegistry().classFor(dc(clrNamespace), QString::fromLatin1(xmlName));
        // The method returns a reference, so it cannot use a fatal assertion, which needs a void
        // function. The exception ends the test instead and names the class that was asked for.
        if (!cls)
            throw std::runtime_error(std::string("no class ") + clrNamespace + " " + xmlName);
        return *cls;
    }

    talvo::UnitSequence m_load;
    std::vector<Entry> m_classes;
};

TEST_F(PlatformModel, NewObjectHasOptionalElementsAbsentAndEveryValueEmpty)
{
    // Fixes the number of classes first; with an empty list the loop below would pass without
    // checking anything.
    ASSERT_EQ(m_classes.size(), 282u);
    for (const Entry &e : m_classes) {
        SCOPED_TRACE(e.type->name.toStdString());
        std::unique_ptr<soap::TRemotable> object(e.type->create());
        for (const Element &el : elementsOf(*e.type)) {
            SCOPED_TRACE(el.property->name.toStdString());
            // The reference gives an untyped pointer to the value, a pointer to its presence flag
            // if there is one, and accessors for objects and arrays.
            const soap::FieldRef f = el.cls->field(*object, el.index);
            // A new object has its required elements present and its optional ones absent: flags 5
            // mean absent at first, flags 4 or 0 present. The next check ties the flag's storage
            // to the same bit, so a required element has no flag to set.
            EXPECT_EQ(soap::isPresent(*object, *el.cls, el.index), !(el.property->flags & soap::IS_OPTN));
            EXPECT_EQ(f.specified != nullptr, bool(el.property->flags & soap::IS_OPTN));
            // The pointer carries no type, so each cast must match the way that kind is stored. A
            // wrong one would read other bytes than the field's.
            switch (el.property->kind) {
            case soap::ValueKind::String:
                EXPECT_TRUE(static_cast<QString *>(f.value)->isEmpty());
                break;
            case soap::ValueKind::Integer:
                EXPECT_EQ(*static_cast<std::int32_t *>(f.value), 0);
                break;
            case soap::ValueKind::Int64:
                EXPECT_EQ(*static_cast<std::int64_t *>(f.value), 0);
                break;
            case soap::ValueKind::Double:
                EXPECT_EQ(*static_cast<double *>(f.value), 0.0);
                break;
            case soap::ValueKind::Boolean:
                EXPECT_FALSE(*static_cast<bool *>(f.value));
                break;
            // Enumerations are stored as one unsigned byte holding the ordinal, so a new object
            // shows the first value of the list.
            case soap::ValueKind::Enumeration:
                EXPECT_EQ(*static_cast<std::uint8_t *>(f.value), 0);
                break;
            case soap::ValueKind::Decimal:
            case soap::ValueKind::DateTime:
                // Decimals and date-times are held as pointers to objects of their own, and null
                // stands for no value.
                EXPECT_EQ(*static_cast<soap::TRemotable **>(f.value), nullptr);
                break;
            case soap::ValueKind::Variant:
                // Empty is the state of a variant that was not written; it is distinct from the
                // null value which the next test writes.
                EXPECT_EQ(static_cast<talvo::Variant *>(f.value)->type(), talvo::Variant::Type::Empty);
                break;
            case soap::ValueKind::Object:
                ASSERT_NE(f.object, nullptr);
                // The field's pointer type differs from class to class, so it is read through the
                // accessor. The assertion before it guards that call.
                EXPECT_EQ(f.object->get(f.value), nullptr);
                break;
            case soap::ValueKind::ObjectArray:
                ASSERT_NE(f.array, nullptr);
                EXPECT_EQ(f.array->length(f.value), 0u);
                break;
            // Kinds without a case, XML documents among them, are checked for presence alone.
            default:
                break;
            }
        }
    }
}

// Writes each element with the value it already holds, or a null, so that a setter which skipped
// unchanged or empty values would leave the element absent and be caught.
TEST_F(PlatformModel, EmptyZeroFalseAndNullMarkOptionalElementsPresent)
{
    int written = 0;
    for (const Entry &e : m_classes) {
        SCOPED_TRACE(e.type->name.toStdString());
        std::unique_ptr<soap::TRemotable> object(e.type->create());
        for (const Element &el : elementsOf(*e.type)) {
            soap::TRemotable &o = *object;
            const soap::TypeInfo &c = *el.cls;
            const std::size_t i = el.index;
            switch (el.property->kind) {
            case soap::ValueKind::String:
                soap::writeProperty(o, c, i, QString(u""_qs));
                break;
            case soap::ValueKind::Integer:
                // The value type is spelled out where the literal has another type than the field:
                // 0 is an int and nullptr has a type of its own, while 0.0 and false already fit.
                soap::writeProperty<std::int32_t>(o, c, i, 0);
                break;
            case soap::ValueKind::Int64:
                soap::writeProperty<std::int64_t>(o, c, i, 0);
                break;
            case soap::ValueKind::Double:
                soap::writeProperty(o, c, i, 0.0);
                break;
            case soap::ValueKind::Boolean:
                soap::writeProperty(o, c, i, false);
                break;
            case soap::ValueKind::Enumeration:
                soap::writeProperty<std::uint8_t>(o, c, i, 0);
                break;
            case soap::ValueKind::Decimal:
                soap::writeProperty<soap::TXSDecimal *>(o, c, i, nullptr);
                break;
            case soap::ValueKind::DateTime:
                soap::writeProperty<soap::TXSDateTime *>(o, c, i, nullptr);
                break;
            case soap::ValueKind::Variant:
                soap::writeProperty(o, c, i, talvo::Variant::null());
                break;
            case soap::ValueKind::Object:
                soap::writeObject(o, c, i, nullptr);
                break;
            default: // arrays: an empty array, written as it stands
                // The flag is set directly, since no array is assigned. A required element has no
                // flag, and the check below still holds for it because it is present from the
                // start.
                if (const soap::FieldRef f = c.field(o, i); f.specified)
                    *f.specified = true;
                break;
            }
            EXPECT_TRUE(soap::isPresent(o, c, i)) << el.property->name.toStdString();
            ++written;
        }
    }
    // Every element, through the type class and again through the element class.
    EXPECT_EQ(written, 2 * 1363);
}

// Frees are logged in order: data objects through the release hook, XML
// documents through their deleter.
std::vector<const void *> s_freed;

// Receives each object that an owner releases. Only the address is kept, since the object is about
// to go and must not be read later.
void logRelease(const soap::TRemotable *object)
{
    s_freed.push_back(object);
}

// Fills an object and writes down the expected frees in the same pass, so the expectation comes
// from the type information and not from a fixed list. It has no state; nested levels are handled
// by fill calling itself.
class Builder
{
public:
    // Fills every element of `object` (all but every fourth object element,
    // and the middle slot of each array, which stay null) down to `depth`
    // levels; answers the frees its destruction must make, in order: for
    // each class from the object's own to its base, arrays of objects first,
    // then object elements, each in element order, depth-first.
    std::vector<const void *> fill(soap::TRemotable &object, const soap::TypeInfo &cls, int depth)
    {
        // Two lists are needed because the elements come mixed while the frees do not: if an
        // object element precedes an array, the array's items are still expected first.
        std::vector<const void *> arrays, objects;
        const soap::TypeInfo *declaring = nullptr;
        std::vector<const void *> frees;
        auto flush = [&] {
            frees.insert(frees.end(), arrays.begin(), arrays.end());
            frees.insert(frees.end(), objects.begin(), objects.end());
            arrays.clear();
            objects.clear();
        };
        for (const Element &el : elementsOf(cls)) {
            // A change of declaring class closes that class's share, keeping a base's arrays
            // behind the derived class's objects. On the first element both lists are empty and
            // the flush does nothing.
            if (el.cls != declaring)
                flush();
            declaring = el.cls;
            const soap::PropertyInfo &p = *el.property;
            const soap::FieldRef f = el.cls->field(object, el.index);
            switch (p.kind) {
            case soap::ValueKind::Object:
                // Leaves the elements at index 3, 7, 11 and so on null, to prove that null members
                // are passed over. The depth limit is what ends the recursion for types that
                // contain themselves.
                if (depth > 0 && el.index % 4 != 3) {
                    const soap::TypeInfo &child = p.type();
                    soap::TRemotable *c = child.create();
                    // create answers the common base pointer, while the field holds one of its
                    // declared class; downcast makes the conversion. The object takes ownership,
                    // so nothing here deletes the child.
                    soap::writeObject(object, *el.cls, el.index, child.downcast(c));
                    objects.push_back(c);
                    // The child is listed ahead of what lies below it, because a release is
                    // reported before the released object frees its own members.
                    const auto below = fill(*c, child, depth - 1);
                    objects.insert(objects.end(), below.begin(), below.end());
                }
                break;
            case soap::ValueKind::ObjectArray:
                // An array without an item type offers no class to create items from, so it stays
                // empty and adds no frees.
                if (depth > 0 && p.type) {
                    const soap::TypeInfo &item = p.type();
                    // Of the three slots, 0 and 2 are filled and 1 stays null, so freeing has to
                    // carry on past a gap and not stop at it.
                    f.array->setLength(f.value, 3);
                    for (std::size_t i : {0u, 2u}) {
                        soap::TRemotable *c = item.create();
                        // The accessor is given the value alone, so the element is not marked
                        // present. Its items are expected among the frees all the same: ownership
                        // does not depend on the presence flag.
                        f.array->setItem(f.value, i, item.downcast(c));
                        arrays.push_back(c);
                        const auto below = fill(*c, item, depth - 1);
                        arrays.insert(arrays.end(), below.begin(), below.end());
                    }
                }
                break;
            case soap::ValueKind::Decimal: {
                // Decimals and date-times are filled at every index and also at depth 0, as they
                // have no members to descend into. They are expected in turn with the object
                // elements.
                auto *d = new soap::TXSDecimal(u"1.5"_qs);
                soap::writeProperty<soap::TXSDecimal *>(object, *el.cls, el.index, d);
                objects.push_back(d);
                break;
            }
            case soap::ValueKind::DateTime: {
                auto *d = new soap::TXSDateTime(u"2026-01-01T00:00:00"_qs);
                soap::writeProperty<soap::TXSDateTime *>(object, *el.cls, el.index, d);
                objects.push_back(d);
                break;
            }
            case soap::ValueKind::XmlDocument: {
                auto *doc = new soap::XmlDocument(u"<a/>"_qs);
                // The document is held through a shared pointer, and the release hook does not
                // report it. The deleter logs it when the last reference goes, which here is the
                // object's own.
                soap::writeProperty(object, *el.cls, el.index, soap::XmlDocumentRef(doc, [](soap::XmlDocument *d) {
                                        s_freed.push_back(d);
                                        delete d;
                                    }));
                objects.push_back(doc);
                break;
            }
            // Texts, numbers, enumerations and variants have no free that is logged, so they are
            // left as created.
            default:
                break;
            }
        }
        // The last class has no successor to trigger the flush in the loop, so its share is added
        // here.
        flush();
        return frees;
    }
};

TEST_F(PlatformModel, DestructionFreesWhatAnObjectOwnsDepthFirstInElementOrder)
{
    // The hook is global, so it is removed again after the loop; otherwise objects destroyed in
    // later tests would go on being logged.
    soap::setReleaseHook(&logRelease);
    std::size_t total = 0;
    for (const Entry &e : m_classes) {
        SCOPED_TRACE(e.type->name.toStdString());
        soap::TRemotable *root = e.type->create();
        const std::vector<const void *> expected = Builder().fill(*root, *e.type, 3);
        // Clearing comes after the object is filled and right before it is deleted, so the log
        // holds the frees of this one destruction.
        s_freed.clear();
        delete root;
        // The root itself is in neither list: the hook reports objects released by their owner,
        // and the root is deleted by the test directly.
        EXPECT_EQ(s_freed, expected);
        total += expected.size();
    }
    soap::setReleaseHook(nullptr);
    // Three levels below every class, through the recursive types too (a
    // vehicle's trailers, a border's other side, a port's terminal's port).
    EXPECT_GT(total, 4000u);
}

TEST_F(PlatformModel, LookupsAnswerTheTypeClassNeverTheElementClass)
{
    for (const Entry &e : m_classes) {
        // For an element class this is expected to be its base, as both are registered under the
        // same XML name.
        const soap::TypeInfo *found = soap::remTypeRegistry().classFor(e.xml.nameSpace, e.xml.name);
        // An element class extends its type class and adds nothing.
        const bool elementClass = e.type->base && e.type->properties.empty() && e.type->base == found;
        EXPECT_EQ(found, elementClass ? e.type->base : e.type) << e.type->name.toStdString();
        // This check completes the one above. If the registry answered an element class for its
        // own name, elementClass would be false and the comparison would pass, but the class found
        // would have a base.
        EXPECT_FALSE(found->base) << e.type->name.toStdString();
    }
}

// Lists the class's own elements only. That is enough for the classes found by name, which have no
// base.
QStringList propertyNames(const soap::TypeInfo &cls)
{
    QStringList names;
    for (const soap::PropertyInfo &p : cls.properties)
        names << p.name;
    return names;
}

TEST_F(PlatformModel, OneLocalNameInSeveralNamespacesResolvesByNamespace)
{
    // Each pair of classes shares a local name and differs in its elements, so the element list
    // tells which of the two the namespace picked.
    EXPECT_EQ(propertyNames(classFor("Dominio.ObjetosDeValor.Embarcador.CTe", "Observacao")),
              (QStringList{u"Campo"_qs, u"Texto"_qs}));
    EXPECT_EQ(propertyNames(classFor("Dominio.ObjetosDeValor.CTe", "Observacao")),
              (QStringList{u"Descricao"_qs, u"Identificador"_qs}));
    EXPECT_EQ(propertyNames(classFor("Dominio.ObjetosDeValor.WebService.Rest", "Motorista")),
              (QStringList{u"CPF"_qs, u"Nome"_qs}));
    // Motorista has 30 elements in this namespace and two in the one above.
    EXPECT_EQ(classFor("Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista").properties.size(), 30u);
    // The enumeration and the complex type named UnidadeMedida.
    const soap::TypeInfo *unidade = soap::remTypeRegistry().typeFor(dc("Dominio.Enumeradores"), u"UnidadeMedida"_qs);
    // The pointer is null when nothing is registered under the name, so this has to hold before
    // the kind is read.
    ASSERT_NE(unidade, nullptr);
    EXPECT_EQ(unidade->kind, soap::TypeInfo::Kind::Enumeration);
    EXPECT_EQ(propertyNames(classFor("Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida")),
              (QStringList{u"Codigo"_qs, u"Descricao"_qs}));
    // The customer's orders under the plain XML names.
    const QString customer = dc("Dominio.ObjetosDeValor.WebService.Rest.ClienteEspecifico");
    // The number in the C++ name keeps apart classes that share an XML name; it must not show in
    // the name the registry knows.
    EXPECT_EQ(soap::remTypeRegistry().classFor(customer, u"Pedido"_qs), &pm::Pedido5::staticTypeInfo());
    EXPECT_EQ(soap::remTypeRegistry().xmlNameOf(pm::typeInfo_ArrayOfPedido2())->name, u"ArrayOfPedido"_qs);
}

// Searches the class's own elements and throws when the name is missing, so a misspelt row ends
// the test with the name in the message.
const soap::PropertyInfo &property(const soap::TypeInfo &cls, const char *name)
{
    for (const soap::PropertyInfo &p : cls.properties) {
        if (p.name == QLatin1String(name))
            return p;
    }
    throw std::runtime_error(std::string("no element ") + name);
}

TEST_F(PlatformModel, ElementsKeepTheirTablesIrregularities)
{
    using K = soap::ValueKind;
    struct Row {
        const char *ns;
        const char *type;
        const char *element;
        K kind;
        int flags;
    };
    // The names are looked up exactly as written, so correcting a spelling in the bindings would
    // break the row. In the flags, 1 is optional and 5 is optional plus nillable, which lets two
    // elements of one kind still differ.
    const Row rows[] = {
        // Misspelled wire names, verbatim.
        {"Dominio.ObjetosDeValor.WebService.CTe", "CTe", "InticativoRetencaoIss", K::Boolean, 1},
        {"Dominio.ObjetosDeValor.WebService.CTe", "CTe", "FlagIsendoContribuicoes", K::Boolean, 1},
        {"Dominio.ObjetosDeValor.WebService.CTe", "CTe", "NumeroCEFEEDER", K::String, 5},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "Container", "DencidadeProduto", K::Decimal, 1},
        {"Dominio.ObjetosDeValor.Embarcador.Pedido", "RateioFreteProdutoComponentes", "ValorRateadoComponete",
         K::Decimal, 1},
        // One element name, different types.
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", "Numero", K::Integer, 1},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTeSubstituicao", "Numero", K::String, 5},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "Container", "Tara", K::Integer, 1},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "TipoContainer", "Tara", K::Decimal, 1},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "ModalRodoviario", "DataEntrega", K::String, 5},
        // Int64, Double and Variant elements.
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "ModalAereo", "NumeroMinuta", K::Int64, 5},
        {"Dominio.ObjetosDeValor.Embarcador.Documentos", "Protocolos", "Protocolo", K::Int64, 1},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTeSubstituicao", "Emitente", K::Double, 1},
        {"Dominio.ObjetosDeValor.Embarcador.Logistica", "SubareaCliente", "CodigoCliente", K::Double, 1},
        {"Dominio.ObjetosDeValor.Embarcador.Frete", "FreteRota", "rotaSemFrete", K::Variant, 5},
        // Nillable numbers, dates and enumerations carrying the default flags.
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", "DataCancelamento", K::DateTime, 5},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", "IndicadorIETomador", K::Enumeration, 5},
        {"Dominio.ObjetosDeValor.Embarcador.Pedido", "Produto", "Imuno", K::Integer, 5},
        // Arrays of an enumeration and of any simple value; recursion.
        {"Dominio.ObjetosDeValor.Embarcador.Logistica", "Fronteira", "FronteiraOutroLado", K::Object, 5},
        {"Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", "Reboques", K::ObjectArray, 5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.type) + "." + r.element);
        // An unknown class or element throws and ends the whole test here, while a wrong kind or
        // flag word fails its own row and lets the next ones run.
        const soap::PropertyInfo &p = property(classFor(r.ns, r.type), r.element);
        EXPECT_EQ(p.kind, r.kind);
        EXPECT_EQ(p.flags, r.flags);
    }
    // The last element of the driver begins with a small letter.
    EXPECT_EQ(classFor("Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista").properties.back().name,
              u"tipoMotorista"_qs);
    // The count covers the elements that no row names: one added or lost anywhere in the class
    // shows here.
    EXPECT_EQ(classFor("Dominio.ObjetosDeValor.WebService.CTe", "CTe").properties.size(), 127u);
}

TEST_F(PlatformModel, ItemElementsAreNamedAfterTheItemType)
{
    const soap::TRemotableTypeRegistry &rem = soap::remTypeRegistry();
    const soap::TypeInfo &produto = classFor("Dominio.ObjetosDeValor.Embarcador.Pedido", "Produto");
    // The item name may equal the element's own, as here, or be the item type's name: ProdutoLotes
    // holds items named Lote. It cannot be derived from the element's name by a rule.
    EXPECT_EQ(rem.arrayItemName(produto, u"Filiais"_qs), u"Filiais"_qs);
    EXPECT_EQ(rem.arrayItemName(produto, u"ProdutoLotes"_qs), u"Lote"_qs);
    EXPECT_EQ(rem.arrayItemName(produto, u"ProdutoDivisoesCapacidade"_qs), u"ProdutoDivisaoCapacidade"_qs);
    const soap::TypeInfo &cte = classFor("Dominio.ObjetosDeValor.WebService.CTe", "CTe");
    // Items of a simple type take the XML Schema word, so an array of integers has items named
    // int.
    EXPECT_EQ(rem.arrayItemName(cte, u"ProtocolosDePedidos"_qs), u"int"_qs);
    EXPECT_EQ(rem.arrayItemName(cte, u"ObservacoesContribuinte"_qs), u"Observacao"_qs);
    const QString arrays = soap::serializationArraysNamespace();
    // The array's XML name says anyType, while the item type is given in the runtime's own word,
    // Variant.
    EXPECT_EQ(rem.typeFor(arrays, u"ArrayOfanyType"_qs)->itemType, u"Variant"_qs);
    EXPECT_EQ(rem.typeFor(dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"), u"ArrayOfDiaSemana"_qs)->itemType,
              u"DiaSemana"_qs);
}

TEST_F(PlatformModel, EnumerationValuesKeepTheirTextsAndReadBackInUtf8)
{
    const soap::TRemotableTypeRegistry &rem = soap::remTypeRegistry();
    const QString enumeradores = dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
    const soap::TypeInfo *conta = rem.typeFor(enumeradores, u"TipoContaBanco"_qs);
    ASSERT_NE(conta, nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, the final a would be read as part of the escape before it. The two bytes are the
    // UTF-8 form of the letter ç.
    EXPECT_EQ(conta->values.at(2).toUtf8(), QByteArray("Poupan\xc3\xa7"
                                                       "a"));
    // The C++ enumerator is ASCII; its ordinal is the value's position.
    EXPECT_EQ(static_cast<int>(pm::TipoContaBanco::Poupan_c3_a7a), 2);
    // Reads the expected text as UTF-8, so this file has to be stored in that encoding for the
    // comparison to hold.
    EXPECT_TRUE(
        rem.typeFor(enumeradores, u"TipoEmbarcacao"_qs)->values.contains(QString::fromUtf8("LançamentoDeLinhas")));
    // Case and the platform's spellings, verbatim.
    EXPECT_EQ(rem.typeFor(enumeradores, u"ParametroRateioFormula"_qs)->values.mid(0, 5),
              (QStringList{u"todos"_qs, u"peso"_qs, u"distancia"_qs, u"porNotaFiscal"_qs, u"ValorMercadoria"_qs}));
    // These texts are what goes over the wire, so their spelling and case belong to the contract
    // and must not be tidied.
    EXPECT_TRUE(rem.typeFor(enumeradores, u"SituacaoCarga"_qs)->values.contains(u"PendeciaDocumentos"_qs));
    EXPECT_TRUE(rem.typeFor(enumeradores, u"TipoPropostaMultimodal"_qs)->values.contains(u"TAkePayCabotagem"_qs));
    // Values given by position keep it.
    const QStringList integracao = rem.typeFor(enumeradores, u"TipoIntegracao"_qs)->values;
    // Asserted before the indexing below. All 117 positions also fit the single byte in which an
    // enumeration is stored.
    ASSERT_EQ(integracao.size(), 117);
    // A value's position is its ordinal, so inserting a text earlier in the list would shift this
    // one and change the meaning of each ordinal after it.
    EXPECT_EQ(integracao[49], u"Ravex"_qs);
    EXPECT_EQ(integracao[96], u"Sintegra"_qs);
}

} // namespace
