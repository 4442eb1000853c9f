/*
 * Turns the text of a binding description into a Description. Lines are gathered into statements,
 * and each statement goes by its first word to a handler that splits the rest into columns and
 * stores the outcome. Handlers depend on order through a little shared state: types attach to the
 * current namespace, and operations, headers or register entries to the block opened last. `use`
 * reads another file into the same Description, whereas `import` builds a separate one by
 * recursion. References to types stay plain text here, and malformed statements end the run with a
 * DescriptionError.
 */
#include "parser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace bindgen {

namespace {

// One logical line. Continuation lines are joined to it with '\n', and `where` stays at the line
// it began on, so messages about a continuation point to the start of the statement.
struct Statement {
    std::string text;
    Location where;
};

std::string trim(const std::string &s)
{
    // Text of blanks alone must return here, because `substr` throws when its start is npos.
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Backticks are allowed around names so that rows can be copied from tables
// that mark names that way; they carry no meaning.
std::string stripBackticks(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '`'), s.end());
    return s;
}

// Joins physical lines into statements. A line that starts in the first column opens a statement,
// an indented one extends the statement before it, and blank or comment-only lines vanish without
// ending it.
std::vector<Statement> readStatements(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        throw DescriptionError({path, 0}, "cannot read the file");
    std::vector<Statement> out;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so that the numbers in messages match the file.
        ++number;
        // Drop a comment: '#' outside double quotes.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == '#' && !quoted) {
                line.resize(i);
                break;
            }
        }
        const std::string content = trim(line);
        if (content.empty())
            continue;
        // Looks at the raw line, since `content` has already lost its indentation. `line[0]`
        // exists because `content` is not empty.
        const bool continuation = line[0] == ' ' || line[0] == '\t';
        if (continuation) {
            if (out.empty())
                throw DescriptionError({path, number}, "continuation line without a statement");
            // The line break is kept because lists split on it as well as on ';' or ',': items on
            // lines of their own need no separator.
            out.back().text += "\n" + content;
        } else {
            out.push_back({content, {path, number}});
        }
    }
    return out;
}

// Splits on any of `seps` outside double quotes and parentheses.
std::vector<std::string> split(const std::string &s, const std::string &seps)
{
    // Empty parts are kept so that columns hold their positions, and even empty text yields one
    // part, which is why callers may read `cols[0]` unchecked. `a | "x|y" | (b|c)` gives three
    // parts. The quotes stay in the part, for `unquote` to check later.
    std::vector<std::string> parts;
    std::string cur;
    bool quoted = false;
    int depth = 0;
    for (char c : s) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')')
            --depth;
        if (!quoted && depth == 0 && seps.find(c) != std::string::npos) {
            parts.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(trim(cur));
    return parts;
}

// For lists, where a trailing separator or a line break after one means nothing. Columns must not
// go through here, since dropping an empty one would shift the rest.
std::vector<std::string> nonEmpty(std::vector<std::string> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::string &s) { return s.empty(); }), v.end());
    return v;
}

std::vector<std::string> words(const std::string &s)
{
    std::istringstream in(s);
    std::vector<std::string> w;
    std::string x;
    while (in >> x)
        w.push_back(x);
    return w;
}

// Expects trimmed text: a leading blank would make the first word empty. `rest` must not point to
// `s` itself, because `s` is read again after `*rest` has been written.
std::string firstWord(const std::string &s, std::string *rest)
{
    const auto p = s.find_first_of(" \t\n");
    if (p == std::string::npos) {
        *rest = {};
        return s;
    }
    *rest = trim(s.substr(p));
    return s.substr(0, p);
}

// A double-quoted text; `what` names it in the message.
std::string unquote(const std::string &s, const Location &where, const std::string &what)
{
    // Removes the outer quotes only and knows no escapes. The size check refuses a lone `"`, which
    // is both first and last character, while `""` passes as an empty text.
    const std::string t = trim(s);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
        throw DescriptionError(where, what + " must be a double-quoted text, not '" + t + "'");
    return t.substr(1, t.size() - 2);
}

// Accepts only text that is a number to its end: `12x` stops after two characters and is refused.
// `stoi` throws on text without digits and on values out of range; both land in the same error
// below.
int toInt(const std::string &s, const Location &where)
{
    try {
        std::size_t used = 0;
        const int v = std::stoi(s, &used);
        if (used == s.size())
            return v;
    } catch (const std::exception &) {
    }
    throw DescriptionError(where, "'" + s + "' is not a number");
}

// "[opt]", "[nil]", "[req]", "[opt unq]", "[ref]" or spelled flag names.
int parseFlags(const std::string &inside, const Location &where)
{
    // Words combine by OR, so `[opt unq]` gives 1 | 8 = 9. `req` adds no bit: `[req]` gives 0,
    // which differs from leaving the bracket out, where an element keeps its default of 5.
    static const std::map<std::string, int> named = {
        {"IS_OPTN", 1},  {"IS_UNBD", 2}, {"IS_NLBL", 4}, {"IS_UNQL", 8}, {"IS_ATTR", 16}, {"IS_TEXT", 32},
        {"IS_REF", 128}, {"opt", 1},     {"nil", 4},     {"unq", 8},     {"ref", 128},    {"req", 0},
    };
    int flags = 0;
    const auto w = words(inside);
    // Empty brackets would otherwise yield 0 and pass for `[req]`.
    if (w.empty())
        throw DescriptionError(where, "empty flags []");
    for (const std::string &x : w) {
        const auto it = named.find(x);
        if (it == named.end())
            throw DescriptionError(where, "unknown flag '" + x + "'");
        flags |= it->second;
    }
    return flags;
}

// Removes "(item element ...)" from `s`; answers the name, "" for "not
// registered", nullopt when absent.
std::optional<std::optional<std::string>> takeItemElement(std::string &s, const Location &where)
{
    const auto p = s.find("(item element");
    if (p == std::string::npos)
        return std::nullopt;
    const auto close = s.find(')', p);
    if (close == std::string::npos)
        throw DescriptionError(where, "unclosed '(item element'");
    // 13 is the length of "(item element". From `A.Line (item element "L") [opt]` the inside is
    // `"L"`, and `s` keeps the type and the flags for the next step.
    const std::string inner = trim(s.substr(p + 13, close - p - 13));
    s = trim(s.substr(0, p) + " " + s.substr(close + 1));
    // The outer optional is filled and the inner one empty: the clause was found and removed, but
    // there is no name to register.
    if (inner == "not registered")
        return std::optional<std::string>{};
    return std::optional<std::string>{unquote(inner, where, "an item element name")};
}

// Removes the first "[...]" from `s` and answers its inside.
std::optional<std::string> takeBracket(std::string &s, char open, char close, const Location &where)
{
    // An empty pair answers an empty string, not nullopt, so callers can tell `[]` from no bracket
    // at all.
    const auto p = s.find(open);
    if (p == std::string::npos)
        return std::nullopt;
    const auto q = s.find(close, p);
    if (q == std::string::npos)
        throw DescriptionError(where, std::string("unclosed '") + open + "'");
    const std::string inner = s.substr(p + 1, q - p - 1);
    // The blank keeps words on both sides of the bracket from running together.
    s = trim(s.substr(0, p) + " " + s.substr(q + 1));
    return inner;
}

// `element Foo` asks for the element class of `Foo`. The prefix is tested with its blank, so a
// type whose name merely begins with "element" is left whole.
TypeRef parseTypeRef(const std::string &text, const Location &where)
{
    std::string t = trim(text);
    TypeRef ref;
    if (t.rfind("element ", 0) == 0) {
        ref.elementClass = true;
        t = trim(t.substr(8));
    }
    if (t.empty())
        throw DescriptionError(where, "missing type");
    ref.text = t;
    return ref;
}

// "{nil, ns, item \"X\"}" and the like.
ParamMark parseMark(const std::string &inside, const Location &where)
{
    ParamMark mark;
    // Applied from left to right: `nil`, `opt` and `unq` add a bit, while `no flags` and `flags N`
    // replace what was gathered. `{flags 8, nil}` therefore gives 12 and `{nil, flags 8}` gives 8.
    for (const std::string &part : nonEmpty(split(inside, ","))) {
        if (part == "nil")
            mark.flags |= 4;
        else if (part == "opt")
            mark.flags |= 1;
        else if (part == "unq")
            mark.flags |= 8;
        else if (part == "no flags")
            mark.flags = 0;
        else if (part == "ns")
            mark.withNamespace = true;
        else if (part.rfind("flags ", 0) == 0)
            mark.flags = toInt(trim(part.substr(6)), where);
        else if (part.rfind("item ", 0) == 0)
            mark.itemName = unquote(part.substr(5), where, "an item name");
        else
            throw DescriptionError(where, "unknown registration mark '" + part + "'");
    }
    return mark;
}

// "Name" or "Name as ProgrammingName".
void parseNaming(const std::string &column, const Location &where, std::string *xml, std::string *fixed)
{
    // `*fixed` is left untouched when there is no `as`, so an empty programming name means that
    // the description fixed none.
    const auto w = words(column);
    if (w.size() == 1) {
        *xml = w[0];
    } else if (w.size() == 3 && w[1] == "as") {
        *xml = w[0];
        *fixed = w[2];
    } else {
        throw DescriptionError(where, "expected 'Name' or 'Name as ProgrammingName', not '" + column + "'");
    }
}

std::map<std::string, int> parseExpectations(const std::string &text, const Location &where)
{
    // These are the count names of all blocks together; expectStatement narrows them to the block
    // it stands in.
    static const std::set<std::string> keys = {"classes", "infos",  "items",    "complex", "arrays",
                                               "enums",   "simple", "elements", "values",  "operations",
                                               "methods", "params", "headers"};
    std::map<std::string, int> out;
    // Words pair up, so `classes 12 infos 30` gives two entries. A name given twice keeps its last
    // number.
    const auto w = words(text);
    if (w.empty() || w.size() % 2 != 0)
        throw DescriptionError(where, "expected pairs of a count name and a number");
    for (std::size_t i = 0; i < w.size(); i += 2) {
        if (!keys.count(w[i]))
            throw DescriptionError(where, "unknown count '" + w[i] + "'");
        out[w[i]] = toInt(w[i + 1], where);
    }
    return out;
}

// Declared ahead because an import statement inside Parser parses a whole description, which in
// turn creates a Parser.
Description parseDescription(const std::string &path, std::vector<std::string> &importing);

// Fills one Description from a binding file and the files it uses. An imported binding gets a
// Parser and a Description of its own and shares only the `importing` chain. Both references must
// outlive the Parser.
class Parser
{
public:
    /// `importing`: the bindings whose imports are being read, to refuse a cycle.
    Parser(Description &d, std::vector<std::string> &importing) : m_d(d), m_importing(importing) {}

    // Reads a file at most once per Description, whatever spelling of its path is used; a repeated
    // `use` is ignored without a message. `bindingFile` is false for files reached through `use`,
    // which may hold only namespaces and types.
    void parseFile(const std::string &path, bool bindingFile)
    {
        const std::string canonical = std::filesystem::weakly_canonical(path).string();
        if (std::find(m_d.filesRead.begin(), m_d.filesRead.end(), canonical) != m_d.filesRead.end())
            return;
        // Recorded before the statements are read, so that a file reached again while it is still
        // being read returns at once.
        m_d.filesRead.push_back(canonical);
        // The current namespace and the element class setting belong to a file. A used file starts
        // without a namespace and must name its own, and the file that uses it carries on
        // afterwards as if nothing had come between.
        const Namespace *savedNs = m_ns;
        const bool savedElements = m_elementClasses;
        m_ns = nullptr;
        m_elementClasses = true;
        for (const Statement &s : readStatements(path))
            statement(s, path, bindingFile);
        m_ns = savedNs;
        m_elementClasses = savedElements;
    }

private:
    // The block that an `expect` statement applies to. It starts as Binding and moves when a port
    // type or a procedure is opened.
    enum class Scope { Binding, Port, Procedure };

    // Dispatches on the first word. The order of the chain is a rule in itself: keywords tested
    // before the `bindingFile` check may stand in either kind of file, those after it only in a
    // binding file. Where a new keyword is placed decides where it is allowed.
    void statement(const Statement &s, const std::string &path, bool bindingFile)
    {
        std::string rest;
        // Backticks go from the whole statement, quoted texts included, so no value can contain
        // one.
        const std::string keyword = firstWord(stripBackticks(s.text), &rest);
        const Location &at = s.where;
        if (keyword == "namespace")
            namespaceStatement(rest, at);
        else if (keyword == "elementclasses")
            m_elementClasses = yesNo(rest, "yes", "no", at, keyword);
        else if (keyword == "type" || keyword == "enum" || keyword == "array" || keyword == "simple")
            typeStatement(keyword, rest, at, bindingFile);
        else if (!bindingFile)
            throw DescriptionError(at, "'" + keyword + "' belongs in a binding file, not a namespace file");
        else if (keyword == "binding")
            bindingStatement(rest, at);
        else if (keyword == "unit")
            unitStatement(rest, at);
        else if (keyword == "startup")
            m_d.startup = rest;
        else if (keyword == "use")
            parseFile((std::filesystem::path(path).parent_path() / rest).string(), false);
        else if (keyword == "import")
            importStatement(rest, path, at);
        else if (keyword == "porttype")
            portStatement(rest, at);
        else if (keyword == "action")
            actionStatement(rest, at);
        else if (keyword == "methodinfo")
            methodInfoStatement(rest, at);
        else if (keyword == "paramrules")
            currentPort(at).platformParamRules = yesNo(rest, "platform", "none", at, keyword);
        else if (keyword == "operation")
            operationStatement(rest, at);
        else if (keyword == "header")
            headerStatement(rest, at);
        else if (keyword == "expect")
            expectStatement(rest, at);
        else if (keyword == "procedure")
            procedureStatement(rest, at);
        else if (keyword == "register")
            registerStatement(rest, at);
        else
            throw DescriptionError(at, "unknown statement '" + keyword + "'");
    }

    // Reads a two-way switch and answers true for the first word. The words differ by statement,
    // such as `platform` and `none` for `paramrules`, and a third word is an error, not a no.
    static bool yesNo(const std::string &word, const char *yes, const char *no, const Location &at,
                      const std::string &keyword)
    {
        if (word != yes && word != no)
            throw DescriptionError(at, keyword + " takes " + yes + " or " + no);
        return word == yes;
    }

    void bindingStatement(const std::string &rest, const Location &at)
    {
        // A single word is required because `rest` is stored whole as the name.
        if (words(rest).size() != 1)
            throw DescriptionError(at, "expected 'binding name'");
        m_d.binding = rest;
        m_d.where = at;
    }

    // Makes a namespace current for the types that follow. The new entry is built completely
    // first, so that it can be compared with an earlier one of the same name before it is stored.
    void namespaceStatement(const std::string &rest, const Location &at)
    {
        auto ns = std::make_unique<Namespace>();
        ns->where = at;
        std::string kindRest;
        ns->id = firstWord(rest, &kindRest);
        std::string arg;
        const std::string kind = firstWord(kindRest, &arg);
        if (kind == "wcf-default")
            ns->kind = Namespace::Kind::WcfDefault;
        else if (kind == "datacontract")
            ns->kind = Namespace::Kind::DataContract;
        else if (kind == "arrays")
            ns->kind = Namespace::Kind::SerializationArrays;
        else if (kind == "message")
            ns->kind = Namespace::Kind::Message;
        else if (kind == "setting") {
            ns->kind = Namespace::Kind::Setting;
            // `Svc setting BaseKey path "/v1"` gives the id `Svc`, the value `BaseKey` and the
            // path `/v1`. Without `path` the field stays empty.
            std::string path;
            ns->value = firstWord(arg, &path);
            if (ns->value.empty())
                throw DescriptionError(at, "a setting namespace names its setting key");
            if (!path.empty()) {
                std::string quotedPath;
                if (firstWord(path, &quotedPath) != "path")
                    throw DescriptionError(at, "expected 'setting <key> [path \"<path>\"]'");
                ns->path = unquote(quotedPath, at, "the path");
            }
        } else if (kind == "literal") {
            ns->kind = Namespace::Kind::Literal;
            ns->value = unquote(arg, at, "a literal namespace");
        } else {
            throw DescriptionError(at, "unknown namespace kind '" + kind +
                                           "' (wcf-default, datacontract, arrays, message, setting, literal)");
        }
        if (ns->id.empty())
            throw DescriptionError(at, "a namespace needs a name");
        for (const auto &other : m_d.namespaces) {
            if (other->id != ns->id)
                continue;
            // A binding adds its own types to a shared namespace by naming it again, alike.
            if (other->kind != ns->kind || other->value != ns->value || other->path != ns->path)
                throw DescriptionError(at, "namespace '" + ns->id + "' declared twice, differently (first at " +
                                               other->where.text() + ")");
            // Points to the first entry and drops the new one, so all types of a namespace share
            // one Namespace object, whichever file declares them.
            m_ns = other.get();
            // Each namespace statement, a repeated one too, turns element classes back on;
            // `elementclasses no` must follow it to have an effect.
            m_elementClasses = true;
            return;
        }
        // The pointer is taken before the move. It stays valid because the vector holds
        // unique_ptrs: when it grows, the Namespace itself does not move.
        m_ns = ns.get();
        m_elementClasses = true;
        m_d.namespaces.push_back(std::move(ns));
    }

    void typeStatement(const std::string &keyword, const std::string &rest, const Location &at, bool bindingFile)
    {
        // Also refuses types at the top of a used file, since parseFile clears the namespace
        // there.
        if (!m_ns)
            throw DescriptionError(at, "a type needs a namespace statement before it");
        auto t = std::make_unique<TypeDecl>();
        t->ns = m_ns;
        t->where = at;
        // The first column is the name, and the rest depend on the keyword. `type Order | - | Id:
        // int; Note: string [nil] | elements 2` gives two elements with flags 5 and 4 and an
        // expected count of 2.
        const auto cols = split(rest, "|");
        parseNaming(cols[0], at, &t->xmlName, &t->fixedName);
        // Reaches a required column and names it in the message counting from 1, the name being
        // column 1.
        auto column = [&](std::size_t i) -> std::string {
            if (i >= cols.size())
                throw DescriptionError(at, keyword + " '" + t->xmlName + "' lacks column " + std::to_string(i + 1));
            return cols[i];
        };
        if (keyword == "type") {
            t->kind = TypeKind::Complex;
            t->base = column(1);
            // The setting of the namespace block comes first; the options column is read later and
            // can override it for this type.
            t->hasElementClass = m_elementClasses;
            const std::string list = column(2);
            if (list != "(none)") {
                for (const std::string &e : nonEmpty(split(list, ";\n")))
                    t->elements.push_back(parseElement(e, at));
            }
            if (cols.size() > 3)
                typeOptions(*t, cols[3], at);
            if (cols.size() > 4)
                throw DescriptionError(at, "too many columns");
        } else if (keyword == "enum") {
            t->kind = TypeKind::Enumeration;
            t->values = nonEmpty(split(column(1), ",\n"));
            if (t->values.empty())
                throw DescriptionError(at, "enumeration '" + t->xmlName + "' has no values");
            if (cols.size() > 2) {
                const auto w = words(cols[2]);
                if (w.size() != 2 || w[0] != "values")
                    throw DescriptionError(at, "expected 'values <count>', not '" + cols[2] + "'");
                // Only stored: the number is not compared with `t->values` here. The same goes for
                // the element count of a complex type.
                t->expectedValues = toInt(w[1], at);
            }
        } else if (keyword == "array") {
            t->kind = TypeKind::Array;
            t->itemType = parseTypeRef(column(1), at);
            if (cols.size() > 2) {
                const std::string item = cols[2];
                // These spellings, like a missing column, leave the name unset. They are tested
                // first because a bare `none` would otherwise pass as a one-word name; an item
                // really called that is written `"none"`.
                const bool none =
                    item.empty() || item == "none" || item == "(runtime default)" || item == "(none registered)";
                if (none)
                    t->itemName.reset();
                else if (item.front() == '"')
                    t->itemName = unquote(item, at, "an item element name");
                else if (words(item).size() == 1)
                    t->itemName = item;
                else
                    throw DescriptionError(at, "'" + item + "' is not an item element name");
            }
        } else {
            t->kind = TypeKind::Simple;
            t->simpleBase = column(1);
            if (t->simpleBase != "string")
                throw DescriptionError(at, "a simple type is a string");
        }
        // The raw pointer is taken while `t` still owns the object. `m_d.types` owns it afterwards
        // and must keep it as long as `bindingFileTypes` is in use.
        if (bindingFile)
            m_d.bindingFileTypes.push_back(t.get());
        m_d.types.push_back(std::move(t));
    }

    // Walks over the words and steps past those an option has consumed: `element as LineEl
    // elements 3` fixes the element class's name and expects three elements. An `as` without a
    // name after it falls through to the error.
    void typeOptions(TypeDecl &t, const std::string &column, const Location &at)
    {
        const auto w = words(column);
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (w[i] == "no" && i + 1 < w.size() && w[i + 1] == "element") {
                t.hasElementClass = false;
                ++i;
            } else if (w[i] == "element") {
                t.hasElementClass = true;
                if (i + 2 < w.size() && w[i + 1] == "as") {
                    t.fixedElementName = w[i + 2];
                    i += 2;
                }
            } else if (w[i] == "elements" && i + 1 < w.size()) {
                t.expectedElements = toInt(w[++i], at);
            } else {
                throw DescriptionError(at, "unknown type option '" + w[i] + "'");
            }
        }
    }

    // Takes the marks off the text one by one until only the type is left. `Lines: A.Line (item
    // element "L") [opt]` gives the name `Lines`, the item name `L`, flags 1 and the type
    // `A.Line`.
    Element parseElement(const std::string &text, const Location &at)
    {
        Element e;
        e.where = at;
        // The first colon ends the name, so a name cannot contain one but the text after it may.
        const auto colon = text.find(':');
        if (colon == std::string::npos)
            throw DescriptionError(at, "element '" + text + "' lacks ': Type'");
        e.name = trim(text.substr(0, colon));
        std::string rest = trim(text.substr(colon + 1));
        // Taken before the flags, so that a '[' inside the quoted item name is not read as the
        // start of flags.
        if (auto item = takeItemElement(rest, at))
            e.itemName = *item;
        if (auto flags = takeBracket(rest, '[', ']', at))
            e.flags = parseFlags(*flags, at);
        e.type = parseTypeRef(rest, at);
        return e;
    }

    // Parses another binding in full and keeps its Description with this one. An import must be a
    // path without blanks, and its type list, if there is one, must not be empty.
    void importStatement(const std::string &rest, const std::string &path, const Location &at)
    {
        const auto cols = split(rest, "|");
        if (cols[0].empty() || words(cols[0]).size() != 1 || cols.size() > 2)
            throw DescriptionError(at, "expected 'import <file.binding> [| type, type ...]'");
        Import i;
        i.where = at;
        // Relative to the file that holds the statement, not to the working directory. The
        // canonical form is what makes the comparisons with `m_importing` and earlier imports
        // meaningful.
        i.path = std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path() / cols[0]).string();
        if (cols.size() == 2) {
            i.types = nonEmpty(split(cols[1], ",\n"));
            if (i.types.empty())
                throw DescriptionError(at, "an import list names at least one type");
        }
        // `m_importing` holds the chain from the first binding down to this one, itself included.
        // A importing B importing A is refused, but two imports that both import a third are not,
        // since finished bindings have left the chain.
        if (std::find(m_importing.begin(), m_importing.end(), i.path) != m_importing.end())
            throw DescriptionError(at, "binding imports itself through " + i.path);
        for (const Import &other : m_d.imports) {
            if (other.path == i.path)
                throw DescriptionError(at, "'" + cols[0] + "' is imported twice");
        }
        // Checked here so that the message points to the import statement.
        if (!std::filesystem::is_regular_file(i.path))
            throw DescriptionError(at, "imported binding '" + cols[0] + "' does not exist");
        try {
            i.description = std::make_shared<const Description>(parseDescription(i.path, m_importing));
        } catch (const DescriptionError &e) {
            // Puts the place of the import before the original place, so a fault in a nested
            // import shows the whole way down to it.
            throw DescriptionError(at, "in the imported binding: " + std::string(e.what()));
        }
        // The imported `importsRead` already holds the files of its own imports, so one level of
        // copying collects them all. Imports may share files, hence the search before each
        // addition.
        for (const std::vector<std::string> *files : {&i.description->filesRead, &i.description->importsRead}) {
            for (const std::string &f : *files) {
                if (std::find(m_d.importsRead.begin(), m_d.importsRead.end(), f) == m_d.importsRead.end())
                    m_d.importsRead.push_back(f);
            }
        }
        m_d.imports.push_back(std::move(i));
    }

    void unitStatement(const std::string &rest, const Location &at)
    {
        std::string after;
        // `unit Name uses A, B` fills both fields. Without a unit statement parseDescription falls
        // back to the binding's name.
        m_d.unit = firstWord(rest, &after);
        if (!after.empty()) {
            std::string list;
            if (firstWord(after, &list) != "uses")
                throw DescriptionError(at, "expected 'unit Name [uses A, B]'");
            m_d.uses = nonEmpty(split(list, ","));
        }
    }

    void portStatement(const std::string &rest, const Location &at)
    {
        const auto cols = split(rest, "|");
        if (cols.size() != 5)
            throw DescriptionError(at,
                                   "expected 'porttype Name | GUID or - | namespace | \"encoding\" | document or rpc'");
        PortType p;
        p.where = at;
        p.name = cols[0];
        // A `-` stands for no GUID and becomes an empty string, which keeps the column count fixed
        // at five.
        p.guid = cols[1] == "-" ? std::string() : cols[1];
        p.nsId = cols[2];
        p.encoding = unquote(cols[3], at, "the encoding");
        if (cols[4] == "document")
            p.document = true;
        else if (cols[4] != "rpc")
            throw DescriptionError(at, "style is document or rpc");
        m_d.portTypes.push_back(std::move(p));
        // From here on `expect` counts belong to this port type.
        m_scope = Scope::Port;
    }

    // Answers the port type opened last, for the statements that add to it. Use the reference at
    // once: the next porttype statement may move the vector's contents.
    PortType &currentPort(const Location &at)
    {
        if (m_d.portTypes.empty())
            throw DescriptionError(at, "this statement belongs to a porttype");
        return m_d.portTypes.back();
    }

    void actionStatement(const std::string &rest, const Location &at)
    {
        PortType &p = currentPort(at);
        std::string text = rest;
        // A leading `ns` outside the quotes sets the flag and is cut off with its blank; the rest
        // must be the quoted pattern.
        if (rest.rfind("ns ", 0) == 0) {
            p.actionWithNamespace = true;
            text = rest.substr(3);
        }
        p.actionText = unquote(text, at, "the action pattern");
    }

    void methodInfoStatement(const std::string &rest, const Location &at)
    {
        const auto cols = split(rest, "|");
        if (cols.size() < 2 || cols.size() > 3)
            throw DescriptionError(at, "expected 'methodinfo \"return name\" | flags [| {result mark}]'");
        MethodInfoRule rule;
        rule.returnName = unquote(cols[0], at, "the return name");
        rule.flags = toInt(cols[1], at);
        // The mark is optional and is left unset without a third column. `"Result" | 8 | {nil}`
        // gives the rule flags 8 and a result mark with flags 4.
        if (cols.size() == 3) {
            std::string m = cols[2];
            auto inside = takeBracket(m, '{', '}', at);
            if (!inside)
                throw DescriptionError(at, "the result mark is written in braces");
            rule.resultMark = parseMark(*inside, at);
        }
        // A second methodinfo in the same port type replaces the first.
        currentPort(at).methodInfo = rule;
    }

    // `operation Add | a: int; b: int | int` gives two parameters and a result. All three columns
    // must be there, with `(none)` for an operation without a result.
    void operationStatement(const std::string &rest, const Location &at)
    {
        const auto cols = split(rest, "|");
        if (cols.size() != 3)
            throw DescriptionError(at, "expected 'operation Name | parameters | result'");
        Operation op;
        op.where = at;
        op.name = cols[0];
        if (cols[1] != "(none)") {
            for (const std::string &text : nonEmpty(split(cols[1], ";\n")))
                op.params.push_back(parseParam(text, at));
        }
        // Only `(none)` leaves the result unset; an empty column reaches parseTypeRef and fails as
        // a missing type.
        if (cols[2] != "(none)")
            op.result = parseTypeRef(cols[2], at);
        currentPort(at).operations.push_back(std::move(op));
    }

    // Works like parseElement, removing marks until the type remains: `x: string (out) [nil]`
    // gives kind Out, `markedNil` and the type `string`.
    Param parseParam(const std::string &text, const Location &at)
    {
        Param p;
        p.where = at;
        const auto colon = text.find(':');
        if (colon == std::string::npos)
            throw DescriptionError(at, "parameter '" + text + "' lacks ': Type'");
        p.name = trim(text.substr(0, colon));
        std::string rest = trim(text.substr(colon + 1));
        // Braces go first, because what they hold may contain brackets or parentheses that the
        // later steps would take for their own.
        if (auto mark = takeBracket(rest, '{', '}', at))
            p.mark = parseMark(*mark, at);
        if (auto item = takeItemElement(rest, at))
            p.itemName = *item;
        // Both words are five characters long, which the `pos + 5` below relies on; another kind
        // of a different length needs its own offset.
        for (const char *kind : {"(var)", "(out)"}) {
            const auto pos = rest.find(kind);
            if (pos != std::string::npos) {
                p.kind = std::string(kind) == "(var)" ? Param::Kind::Var : Param::Kind::Out;
                rest = trim(rest.substr(0, pos) + rest.substr(pos + 5));
            }
        }
        if (auto marks = takeBracket(rest, '[', ']', at)) {
            // Kept as two booleans and not turned into flag bits as for an element, so they stay
            // apart from an explicit registration in `mark`.
            for (const std::string &w : words(*marks)) {
                if (w == "nil")
                    p.markedNil = true;
                else if (w == "req")
                    p.markedReq = true;
                else
                    throw DescriptionError(at, "a parameter is marked [nil] or [req], not '" + w + "'");
            }
        }
        p.type = parseTypeRef(rest, at);
        return p;
    }

    // Columns after the type may be left off from the right, and the fields then keep their
    // defaults: no name, use 0, not required. One in the middle cannot always be left blank, since
    // an empty name or use column is an error.
    void headerStatement(const std::string &rest, const Location &at)
    {
        const auto cols = split(rest, "|");
        Header h;
        h.where = at;
        h.type = parseTypeRef(cols[0], at);
        if (cols.size() > 1)
            h.name = unquote(cols[1], at, "the header name");
        if (cols.size() > 2)
            h.nsId = cols[2];
        if (cols.size() > 3)
            h.use = toInt(cols[3], at);
        if (cols.size() > 4) {
            if (cols[4] != "true" && cols[4] != "false")
                throw DescriptionError(at, "required is true or false");
            h.required = cols[4] == "true";
        }
        if (cols.size() > 5)
            throw DescriptionError(at, "too many columns");
        currentPort(at).headers.push_back(h);
    }

    void expectStatement(const std::string &rest, const Location &at)
    {
        // A count applies to the block the statement stands in: the binding
        // (before any porttype or procedure), a port type or a procedure.
        static const std::set<std::string> portKeys = {"operations", "methods", "params", "headers"};
        static const std::set<std::string> procedureKeys = {"classes", "infos", "items"};
        const auto counts = parseExpectations(rest, at);
        // A null `allowed` means binding scope, where every name that parseExpectations knows is
        // accepted.
        std::map<std::string, int> *target = &m_d.expected;
        const std::set<std::string> *allowed = nullptr;
        const char *block = "";
        if (m_scope == Scope::Port) {
            target = &currentPort(at).expected;
            allowed = &portKeys;
            block = "a port type";
        } else if (m_scope == Scope::Procedure) {
            // `back()` is valid because the scope becomes Procedure only after a procedure has
            // been added.
            target = &m_d.procedures.back().expected;
            allowed = &procedureKeys;
            block = "a procedure";
        }
        for (const auto &[k, v] : counts) {
            if (allowed && !allowed->count(k))
                throw DescriptionError(at, "count '" + k + "' does not apply to " + block +
                                               "; binding totals stand before the first porttype");
            (*target)[k] = v;
        }
    }

    // Opens a named registration list. Later register and expect statements go to it until another
    // block is opened for them.
    void procedureStatement(const std::string &rest, const Location &at)
    {
        const auto cols = split(rest, "|");
        Procedure p;
        p.where = at;
        p.name = cols[0];
        if (p.name.empty())
            throw DescriptionError(at, "a procedure needs a name");
        if (cols.size() > 2)
            throw DescriptionError(at, "expected 'procedure Name [| expect counts]'");
        if (cols.size() == 2) {
            std::string e;
            if (firstWord(cols[1], &e) != "expect")
                throw DescriptionError(at, "expected 'expect' after the procedure name");
            p.expected = parseExpectations(e, at);
        }
        // Must come before the push: entry 0 is the start-up's own list, and without this the
        // first named procedure would take its place.
        ensureStartupList();
        m_d.procedures.push_back(std::move(p));
        m_scope = Scope::Procedure;
    }

    // Adds entries to the procedure opened last, or to the start-up's list if none has been.
    // `register N: Foo, type Bar, element Baz` gives entries with the parts All, TypeOnly and
    // ElementOnly, all with the namespace `N`.
    void registerStatement(const std::string &rest, const Location &at)
    {
        const auto colon = rest.find(':');
        if (colon == std::string::npos)
            throw DescriptionError(at, "expected 'register namespace: entries'");
        const std::string nsId = trim(rest.substr(0, colon));
        ensureStartupList();
        Procedure &target = m_d.procedures.back();
        for (const std::string &entry : nonEmpty(split(rest.substr(colon + 1), ",\n"))) {
            RegisterEntry e;
            e.where = at;
            e.nsId = nsId;
            std::string name;
            const std::string head = firstWord(entry, &name);
            // The check on `name` lets a class that is itself called `type` or `element` be
            // registered by that bare word.
            if (head == "type" && !name.empty())
                e.part = RegisterEntry::Part::TypeOnly, e.ref = name;
            else if (head == "element" && !name.empty())
                e.part = RegisterEntry::Part::ElementOnly, e.ref = name;
            else if (name.empty())
                e.ref = head;
            else
                throw DescriptionError(at, "a register entry is 'T', 'type T' or 'element T', not '" + entry + "'");
            target.entries.push_back(e);
        }
    }

    // Keeps the rule that `procedures[0]` is the nameless start-up list. It does nothing once the
    // list exists, so any handler may call it first.
    void ensureStartupList()
    {
        if (m_d.procedures.empty())
            m_d.procedures.push_back({});
    }

    Description &m_d;
    // The canonical paths of the bindings being parsed, outermost first; parseDescription adds and
    // removes them.
    std::vector<std::string> &m_importing;
    // Not owned: points into `m_d.namespaces`, and is null until the current file has a namespace
    // statement.
    const Namespace *m_ns = nullptr;
    // Default for the complex types that follow; a type's own options override it.
    bool m_elementClasses = true;
    Scope m_scope = Scope::Binding;
};

// Parses one binding with everything it uses and imports, then checks what can only be known at
// the end of the file. It serves the outermost binding and each imported one alike.
Description parseDescription(const std::string &path, std::vector<std::string> &importing)
{
    Description d;
    // Entered before parsing so that imports below can see this binding, and removed afterwards so
    // that a sibling may import it too. If parsing throws, the entry stays, which does no harm
    // because the error ends the whole run.
    importing.push_back(std::filesystem::weakly_canonical(path).string());
    Parser(d, importing).parseFile(path, true);
    importing.pop_back();
    // A missing statement has no line of its own, so the message names the first one.
    const Location at{path, 1};
    if (d.binding.empty())
        throw DescriptionError(at, "the description has no 'binding' statement");
    if (d.startup.empty())
        throw DescriptionError(at, "the description has no 'startup' statement");
    if (d.unit.empty())
        d.unit = d.binding;
    // A description without any registration still gets its start-up list, so that readers of the
    // result can rely on `procedures[0]`.
    if (d.procedures.empty())
        d.procedures.push_back({});
    return d;
}

} // namespace

// Starts with an empty import chain; parseDescription puts this binding in as its first entry.
Description parseBinding(const std::string &path)
{
    std::vector<std::string> importing;
    return parseDescription(path, importing);
}

} // namespace bindgen
