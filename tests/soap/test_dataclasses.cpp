/*
 * Checks how the fixture's data classes track which elements are present, what they own and what
 * their type information says. Writing an element stores the value and marks it present, whatever
 * the value is. Destroying a container frees the objects it holds, including those inside arrays,
 * whereas XML documents are reference-counted and may outlive it. The logging subclasses below
 * make that order visible by appending a tag to a log shared within one test. The log must outlive
 * the objects that refer to it, so tests declare it first.
 */
#include <bindings/fixture.h>

#include <gtest/gtest.h>

#include <memory>

namespace fx = talvo::bindings::fixture;

namespace {

using Log = std::vector<QString>;

// Logging subclasses: each records its tag when its destruction starts, so the
// log shows the order in which a container frees what it owns.
class LoggingItem : public fx::Item2
{
public:
    LoggingItem(Log &log, QString tag) : m_log(log), m_tag(std::move(tag)) {}
    // A derived destructor body runs before the base destructor, so the tag is logged before the
    // base class frees anything it holds.
    ~LoggingItem() override { m_log.push_back(m_tag); }

private:
    Log &m_log;
    QString m_tag;
};

class LoggingNode : public fx::Node2
{
public:
    // The label is written from m_tag because the parameter tag has already been moved from at
    // this point.
    LoggingNode(Log &log, QString tag) : m_log(log), m_tag(std::move(tag)) { WriteLabel(m_tag); }
    ~LoggingNode() override { m_log.push_back(m_tag); }

private:
    // Held by reference: a whole tree of nodes appends to one log, which gives a single sequence
    // across parents and children.
    Log &m_log;
    QString m_tag;
};

class LoggingDecimal : public soap::TXSDecimal
{
public:
    LoggingDecimal(Log &log, QString tag) : m_log(log), m_tag(std::move(tag)) {}
    ~LoggingDecimal() override { m_log.push_back(m_tag); }

private:
    Log &m_log;
    QString m_tag;
};

class LoggingDateTime : public soap::TXSDateTime
{
public:
    LoggingDateTime(Log &log, QString tag) : m_log(log), m_tag(std::move(tag)) {}
    ~LoggingDateTime() override { m_log.push_back(m_tag); }

private:
    Log &m_log;
    QString m_tag;
};

soap::XmlDocumentRef loggingDocument(Log &log, const QString &tag)
{
    // The deleter runs when the last reference goes, not when a particular holder is destroyed. It
    // captures the log by reference but copies the tag, since the parameter may be gone by then.
    return soap::XmlDocumentRef(new soap::XmlDocument(u"<a/>"_qs), [&log, tag](soap::XmlDocument *d) {
        log.push_back(tag);
        delete d;
    });
}

TEST(DataClasses, NewObjectHasOptionalElementsAbsentAndRequiredOnesPresent)
{
    const fx::Registro2 r;
    // Required (flags without IS_OPTN): always present.
    EXPECT_TRUE(r.IsGrandePresent());
    EXPECT_TRUE(r.IsPequenoPresent());
    // Present does not mean non-null: Documento is required and counts as present here, yet its
    // getter returns null further down.
    EXPECT_TRUE(r.IsDocumentoPresent());
    // Optional: absent until written.
    for (bool present : {r.IsTextoPresent(), r.IsNumeroPresent(), r.IsOctetoPresent(), r.IsFlagPresent(),
                         r.IsRealPresent(), r.IsValorPresent(), r.IsQuandoPresent(), r.IsQualquerPresent(),
                         r.IsSituacaoPresent(), r.IsMotoristaPresent(), r.IsNomesPresent(), r.IsCodigosPresent(),
                         r.IsValoresPresent(), r.IsSituacoesPresent(), r.IsBytesPresent(), r.IsListaPresent()})
        EXPECT_FALSE(present);
    // Every field zero, empty or null.
    EXPECT_TRUE(r.Texto().isEmpty());
    EXPECT_EQ(r.Numero(), 0);
    EXPECT_EQ(r.Grande(), 0);
    EXPECT_EQ(r.Valor(), nullptr);
    EXPECT_EQ(r.Motorista(), nullptr);
    EXPECT_EQ(r.Documento(), nullptr);
    // Aberta has ordinal 0, so an unwritten enumeration reads like one written as Aberta;
    // IsSituacaoPresent() is what tells them apart.
    EXPECT_EQ(r.Situacao(), fx::Situacao::Aberta);
    EXPECT_EQ(r.Lista().length(), 0u);
    EXPECT_EQ(r.Qualquer().type(), talvo::Variant::Type::Empty);

    const fx::Login2 header;
    EXPECT_FALSE(header.IsloginPresent());
    EXPECT_FALSE(header.IssenhaPresent());
}

TEST(DataClasses, EmptyZeroFalseAndNullMarkAnElementPresent)
{
    // The values written match what a new object already returns, for example 0 for Numero and
    // null for Valor. Presence therefore has to come from the write itself and cannot be worked
    // out from the value.
    fx::Registro2 r;
    r.WriteTexto(QString());
    r.WriteNumero(0);
    r.WriteFlag(false);
    r.WriteValor(nullptr);
    r.WriteMotorista(nullptr);
    r.WriteQualquer(talvo::Variant::null());
    r.WriteCodigos({});
    r.WriteSituacao(fx::Situacao::Aberta);
    EXPECT_TRUE(r.IsTextoPresent());
    EXPECT_TRUE(r.IsNumeroPresent());
    EXPECT_TRUE(r.IsFlagPresent());
    EXPECT_TRUE(r.IsValorPresent());
    EXPECT_TRUE(r.IsMotoristaPresent());
    EXPECT_TRUE(r.IsQualquerPresent());
    EXPECT_TRUE(r.IsCodigosPresent());
    EXPECT_TRUE(r.IsSituacaoPresent());
    EXPECT_EQ(r.Valor(), nullptr);
    // Elements not written stay absent.
    EXPECT_FALSE(r.IsRealPresent());
    EXPECT_FALSE(r.IsNomesPresent());
}

TEST(DataClasses, ArrayIsStoredByReference)
{
    fx::Registro2 r;
    fx::ArrayOfstring nomes;
    nomes.setLength(2);
    r.WriteNomes(nomes);
    // Changed after the write on purpose: a stored copy would still hold an empty string at index
    // 1.
    nomes[1] = u"depois"_qs;
    EXPECT_TRUE(r.Nomes().sharesWith(nomes));
    EXPECT_EQ(r.Nomes()[1], u"depois"_qs);
}

TEST(DataClasses, ReplacingAnObjectElementLeavesTheEarlierObjectToTheCaller)
{
    Log log;
    // Kept as a raw pointer because the second WriteAlfa() drops the earlier object without
    // freeing it, leaving the test to delete it.
    auto *earlier = new LoggingItem(log, u"earlier"_qs);
    {
        fx::Dono2 dono;
        dono.WriteAlfa(earlier);
        dono.WriteAlfa(new LoggingItem(log, u"later"_qs));
        // Neither write frees anything; the later object goes when dono leaves the scope.
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (Log{u"later"_qs}));
    delete earlier;
    EXPECT_EQ(log, (Log{u"later"_qs, u"earlier"_qs}));
}

TEST(DataClasses, DestructionFreesArraysOfObjectsFirstThenObjectElementsInElementOrder)
{
    Log log;
    // Watches the document without keeping it alive, so expired() can show that the container
    // released the last reference.
    std::weak_ptr<soap::XmlDocument> doc;
    // Declared outside the block so that this handle survives the container and can show what
    // became of the slots.
    fx::ArrayOfItem itens;
    {
        // Element order: Alfa, Itens, Beta, Mais, Valor, Quando, Doc.
        auto *dono = new fx::Dono();
        dono->WriteAlfa(new LoggingItem(log, u"alfa"_qs));
        // The null in the middle is a valid slot. It is skipped when the items are freed, so the
        // log goes from itens0 straight to itens2.
        itens = {new LoggingItem(log, u"itens0"_qs), nullptr, new LoggingItem(log, u"itens2"_qs)};
        dono->WriteItens(itens);
        dono->WriteBeta(new LoggingItem(log, u"beta"_qs));
        dono->WriteMais({nullptr, new LoggingItem(log, u"mais1"_qs)});
        dono->WriteValor(new LoggingDecimal(log, u"valor"_qs));
        dono->WriteQuando(new LoggingDateTime(log, u"quando"_qs));
        auto ref = loggingDocument(log, u"doc"_qs);
        doc = ref;
        dono->WriteDoc(ref);
        // Leaves the container as the sole owner; with this reference still held, "doc" would not
        // be logged by the delete.
        ref.reset();
        // Freed through the element class: it inherits the type class's destructor.
        delete dono;
    }
    // Itens and Mais come first although Alfa precedes them in element order; then Alfa, Beta,
    // Valor, Quando and Doc follow in that order.
    EXPECT_EQ(log, (Log{u"itens0"_qs, u"itens2"_qs, u"mais1"_qs, u"alfa"_qs, u"beta"_qs, u"valor"_qs, u"quando"_qs,
                        u"doc"_qs}));
    EXPECT_TRUE(doc.expired());
    // The caller's reference to the array sees the slots set to null.
    ASSERT_EQ(itens.length(), 3u);
    // The array keeps its length of 3, but its slots become null, so a remaining handle does not
    // expose pointers to freed items.
    EXPECT_EQ(itens[0], nullptr);
    EXPECT_EQ(itens[2], nullptr);
}

TEST(DataClasses, DocumentLivesOnWhileOtherReferencesRemain)
{
    Log log;
    auto ref = loggingDocument(log, u"doc"_qs);
    {
        fx::Dono2 dono;
        dono.WriteDoc(ref);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ref->xml(), u"<a/>"_qs);
    // The container has already dropped its share, so this releases the last reference and runs
    // the logging deleter.
    ref.reset();
    EXPECT_EQ(log, (Log{u"doc"_qs}));
}

TEST(DataClasses, NestedObjectsAreFreedDepthFirst)
{
    Log log;
    auto *root = new LoggingNode(log, u"root"_qs);
    auto *c1 = new LoggingNode(log, u"c1"_qs);
    c1->WriteChildren({new LoggingNode(log, u"g1"_qs)});
    c1->WriteNext(new LoggingNode(log, u"c1next"_qs));
    root->WriteChildren({c1, nullptr, new LoggingNode(log, u"c2"_qs)});
    auto *n1 = new LoggingNode(log, u"n1"_qs);
    n1->WriteNext(new LoggingNode(log, u"n2"_qs));
    root->WriteNext(n1);
    delete root;
    // A node logs itself, then its Children in slot order, then Next. So c1 is finished with g1
    // and c1next before c2 starts, and the chain n1, n2 comes last.
    EXPECT_EQ(log, (Log{u"root"_qs, u"c1"_qs, u"g1"_qs, u"c1next"_qs, u"c2"_qs, u"n1"_qs, u"n2"_qs}));
}

TEST(DataClasses, MutuallyRecursiveAndDerivedTypesFreeWhatTheyHold)
{
    Log log;
    {
        fx::Ping2 ping;
        auto *pong = new fx::Pong2();
        auto *inner = new fx::Ping2();
        // The chain ends at inner, whose Pong is not written, so the recursive destruction stops
        // there.
        pong->WritePing(inner);
        ping.WritePong(pong);
        // A derived type frees its own elements, then its base's.
        fx::Derivado derivado;
        derivado.WriteExtra(new LoggingNode(log, u"extra"_qs));
        derivado.WriteNome(u"nome"_qs);
        EXPECT_TRUE(derivado.IsNomePresent());
    }
    // Locals are destroyed in reverse order, derivado before ping; of the objects here, just the
    // extra node writes to the log.
    EXPECT_EQ(log, (Log{u"extra"_qs}));
}

TEST(DataClasses, TypeInformationCarriesFlagsAndEnumerationValues)
{
    const soap::TypeInfo &info = fx::Registro2::staticTypeInfo();
    std::map<QString, int> flags;
    for (const soap::PropertyInfo &p : info.properties)
        flags[p.name] = p.flags;
    // Agrees with the first test, which checks 3 required and 16 optional elements.
    EXPECT_EQ(info.properties.size(), 19u);
    EXPECT_EQ(info.properties.front().name, u"Texto"_qs);
    // The lowest bit is IS_OPTN: the optional elements sampled here have odd flags (1, 9, 5, 15),
    // the required ones even flags (0, 4, 128).
    EXPECT_EQ(flags[u"Texto"_qs], 1);
    EXPECT_EQ(flags[u"Grande"_qs], 0);
    EXPECT_EQ(flags[u"Pequeno"_qs], 4);
    EXPECT_EQ(flags[u"Octeto"_qs], 9);
    EXPECT_EQ(flags[u"Documento"_qs], 128);
    EXPECT_EQ(flags[u"Motorista"_qs], 5);
    EXPECT_EQ(flags[u"Lista"_qs], 15);
    // Element classes derive from their type classes; header types from the header base.
    EXPECT_EQ(fx::Registro::staticTypeInfo().base, &info);
    // The extra parentheses keep the macro from splitting the template arguments at the comma.
    EXPECT_TRUE((std::is_base_of_v<soap::TSOAPHeader, fx::Login>));
    EXPECT_TRUE((std::is_base_of_v<fx::Item2, fx::Derivado2>));
    EXPECT_TRUE((std::is_base_of_v<fx::Base, fx::Filho>));
    // Enumeration values keep their XML texts, in ordinal order.
    EXPECT_EQ(fx::typeInfo_Situacao().values,
              (QStringList{u"Aberta"_qs, u"Fechada"_qs, QString::fromUtf8("Não_Sei"), u"delete"_qs}));
    // delete is a C++ keyword, so the enumerator takes an underscore while the XML text at index 3
    // stays "delete".
    EXPECT_EQ(static_cast<int>(fx::Situacao::delete_), 3);
    // An element named like its own class keeps its wire name.
    fx::Campo campo;
    campo.WriteCampo(u"x"_qs);
    // A member function named Campo would clash with the constructor, hence the underscore on the
    // getter; the property name is unaffected.
    EXPECT_EQ(campo.Campo_(), u"x"_qs);
    EXPECT_EQ(fx::Campo::staticTypeInfo().properties.front().name, u"Campo"_qs);
}

} // namespace
