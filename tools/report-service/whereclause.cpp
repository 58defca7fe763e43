/*
 * Rebuilds a filter typed as text into a condition plus its bound values, in two passes. The
 * constructor of the reader first cuts the whole text into tokens, so a bad character anywhere
 * stops the work before any SQL is written. A recursive descent then walks the tokens from or,
 * and, not down to comparison and operand. The passes share the token list; the descent moves one
 * read position forward, never back, and appends to one output string and one parameter list as it
 * goes. Each refusal is thrown as a WhereError, so a partly built condition is not returned.
 */
#include "whereclause.h"

#include <QSet>

namespace yrk::reportservice {

namespace {

// Counted in UTF-16 units, as QString::size() does: a text of 20000 is still read, one of 20001 is
// refused before any token is cut.
constexpr int kMaxLength = 20000;
// Levels of nesting below the top one, which is 0. Parentheses, CASE parts, IN items and each
// "not" add a level: 64 parentheses inside each other pass, the 65th is refused.
constexpr int kMaxDepth = 64;
// Each literal takes a parameter of its own, so a long IN list counts item by item: the 2000th
// value is bound, the 2001st refused.
constexpr int kMaxParams = 2000;

// The text is kept without its quotes, so only the kind tells the keyword and, the quoted name
// "and" and the literal 'and' apart. The default kind, End, serves as the closing token.
struct Token {
    enum Kind { End, Word, QuotedWord, Text, Number, Operator, Open, Close, Comma, Dot };
    Kind kind = End;
    QString text;
    int position = 0; // 1-based, for messages
};

// Good for one text and one call of read(), since position, output and parameters are not reset.
// It keeps references to the column list and the relation name, so both must outlive it;
// translateWhere uses it up within a single expression.
class Reader {
public:
    Reader(const QString& text, const QStringList& columns, const QString& relation)
        : m_columns(columns), m_relation(relation)
    {
        tokenize(text);
    }

    // The leading "where" is optional, and a text that is blank or holds just that word gives an
    // empty condition. After the expression the End token must follow: the grammar methods simply
    // stop at a token they don't know, and this check is what refuses the leftovers, as in "a = 1
    // b".
    SafeCondition read()
    {
        if (isKeyword(QStringLiteral("where")))
            ++m_pos;
        if (peek().kind != Token::End) {
            expression(0);
            if (peek().kind != Token::End)
                fail(peek(), QStringLiteral("text neasteptat \"%1\"").arg(peek().text));
            m_out = QStringLiteral("where ") + m_out;
        }
        return SafeCondition{m_out, m_params};
    }

private:
    [[noreturn]] void fail(const Token& at, const QString& what) const
    {
        throw WhereError(QStringLiteral("Conditia nu este acceptata: %1 (la pozitia %2).").arg(what).arg(at.position));
    }
    // For errors met while cutting tokens, when there may be no finished token to point at; only
    // the position reaches the message.
    [[noreturn]] void failAt(int position, const QString& what) const
    {
        Token t;
        t.position = position;
        fail(t, what);
    }

    // -------------------------------------------------------------- tokens

    void tokenize(const QString& s)
    {
        if (s.size() > kMaxLength)
            failAt(kMaxLength, QStringLiteral("textul este prea lung"));
        qsizetype i = 0;
        auto isWordStart = [](QChar c) { return c.isLetter() || c == u'_'; };
        auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
        while (i < s.size()) {
            const QChar c = s[i];
            Token t;
            t.position = int(i + 1);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (c == u'\'') {
                QString value;
                ++i;
                bool closed = false;
                while (i < s.size()) {
                    if (s[i] == u'\'') {
                        // A doubled quote is looked for before the closing one: 'a''b' becomes the
                        // value a'b. Without this the literal would end after a, and the rest
                        // would be read as a second literal.
                        if (i + 1 < s.size() && s[i + 1] == u'\'') {
                            value += u'\'';
                            i += 2;
                            continue;
                        }
                        closed = true;
                        ++i;
                        break;
                    }
                    value += s[i++];
                }
                if (!closed)
                    failAt(t.position, QStringLiteral("text neterminat"));
                t.kind = Token::Text;
                t.text = value;
            } else if (c == u'"') {
                QString value;
                ++i;
                bool closed = false;
                while (i < s.size()) {
                    if (s[i] == u'"') {
                        if (i + 1 < s.size() && s[i + 1] == u'"') {
                            value += u'"';
                            i += 2;
                            continue;
                        }
                        closed = true;
                        ++i;
                        break;
                    }
                    value += s[i++];
                }
                if (!closed || value.isEmpty())
                    failAt(t.position, QStringLiteral("nume intre ghilimele neterminat"));
                t.kind = Token::QuotedWord;
                t.text = value;
            } else if (c.isDigit()) {
                const qsizetype start = i;
                while (i < s.size() && s[i].isDigit())
                    ++i;
                // The dot belongs to the number only when a digit follows: 12.5 is one token,
                // while "12." gives 12 and a Dot, which the grammar then refuses.
                if (i + 1 < s.size() && s[i] == u'.' && s[i + 1].isDigit()) {
                    ++i;
                    while (i < s.size() && s[i].isDigit())
                        ++i;
                }
                // Stops 12abc or 1e5 from being split into a number and a separate word.
                if (i < s.size() && isWordChar(s[i]))
                    failAt(t.position, QStringLiteral("numar nevalid"));
                t.kind = Token::Number;
                t.text = s.mid(start, i - start);
            } else if (isWordStart(c)) {
                const qsizetype start = i;
                while (i < s.size() && isWordChar(s[i]))
                    ++i;
                t.kind = Token::Word;
                t.text = s.mid(start, i - start);
            } else if (c == u'(') {
                t.kind = Token::Open;
                t.text = c;
                ++i;
            } else if (c == u')') {
                t.kind = Token::Close;
                t.text = c;
                ++i;
            } else if (c == u',') {
                t.kind = Token::Comma;
                t.text = c;
                ++i;
            } else if (c == u'.') {
                t.kind = Token::Dot;
                t.text = c;
                ++i;
            } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!' || c == u'-') {
                // Two characters are tried first, so "a<=5" gives <= and not < followed by =.
                const QString two = s.mid(i, 2);
                if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")
                    || two == QLatin1String("!=")) {
                    t.text = two;
                    i += 2;
                } else if (two == QLatin1String("--")) {
                    failAt(t.position, QStringLiteral("comentariile nu sunt permise"));
                } else if (c == u'!') {
                    failAt(t.position, QStringLiteral("caracter nepermis \"!\""));
                } else {
                    t.text = c;
                    ++i;
                }
                t.kind = Token::Operator;
            } else {
                // Outside quotes a colon ends up here too, so the text can bring neither a :: cast
                // nor a parameter name of its own that would mix with :w1.
                failAt(t.position, QStringLiteral("caracter nepermis \"%1\"").arg(c));
            }
            m_tokens.append(t);
        }
        // There is thus at least one token even for an empty text, which peek() and take() rely on
        // when they clamp to the last one.
        Token end;
        end.position = int(s.size() + 1);
        m_tokens.append(end);
    }

    // Looking past the end yields End again, so callers may look ahead without checking how many
    // tokens remain.
    const Token& peek(int ahead = 0) const { return m_tokens[std::min<qsizetype>(m_pos + ahead, m_tokens.size() - 1)]; }
    const Token& take() { return m_tokens[std::min<qsizetype>(m_pos++, m_tokens.size() - 1)]; }

    bool isKeyword(const QString& word, int ahead = 0) const
    {
        // Only bare words count as keywords; a column that bears a keyword's name can still be
        // reached by writing it in double quotes.
        const Token& t = peek(ahead);
        return t.kind == Token::Word && t.text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const QString& word)
    {
        if (!isKeyword(word))
            return false;
        ++m_pos;
        return true;
    }
    void expectKeyword(const QString& word)
    {
        if (!acceptKeyword(word))
            fail(peek(), QStringLiteral("se astepta \"%1\"").arg(word));
    }
    void expect(Token::Kind kind, const QString& what)
    {
        if (peek().kind != kind)
            fail(peek(), QStringLiteral("se astepta \"%1\"").arg(what));
        ++m_pos;
    }

    // -------------------------------------------------------------- grammar

    void expression(int depth)
    {
        if (depth > kMaxDepth)
            fail(peek(), QStringLiteral("prea multe paranteze"));
        // "and" binds tighter than "or" because each side of an "or" is a whole conjunction. The
        // output keeps the order and the parentheses of the text, so the server groups it by the
        // same precedence.
        conjunction(depth);
        while (acceptKeyword(QStringLiteral("or"))) {
            m_out += QStringLiteral(" or ");
            conjunction(depth);
        }
    }

    void conjunction(int depth)
    {
        negation(depth);
        while (acceptKeyword(QStringLiteral("and"))) {
            m_out += QStringLiteral(" and ");
            negation(depth);
        }
    }

    void negation(int depth)
    {
        if (acceptKeyword(QStringLiteral("not"))) {
            m_out += QStringLiteral("not ");
            negation(depth + 1);
            return;
        }
        predicate(depth);
    }

    void predicate(int depth)
    {
        // An operand may stand alone as a predicate: a boolean column, or a group such as (a = 1
        // or b = 2), which operand() reads whole.
        operand(depth);
        const Token& t = peek();
        // A minus is no comparison, so "a - 1" stops here and its rest is refused by the caller.
        // One comparison is taken per predicate, which also refuses "a = b = c".
        if (t.kind == Token::Operator && t.text != QLatin1String("-")) {
            m_out += u' ' + (t.text == QLatin1String("!=") ? QStringLiteral("<>") : t.text) + u' ';
            ++m_pos;
            operand(depth);
            return;
        }
        bool negated = false;
        // "not" is consumed only when the word after it makes a negated test. For "a not in (1,
        // 2)" the output becomes "a" not in (:w1, :w2).
        if (isKeyword(QStringLiteral("not"))
            && (isKeyword(QStringLiteral("in"), 1) || isKeyword(QStringLiteral("between"), 1)
                || isKeyword(QStringLiteral("like"), 1) || isKeyword(QStringLiteral("ilike"), 1))) {
            ++m_pos;
            negated = true;
        }
        const QString no = negated ? QStringLiteral(" not") : QString();
        if (acceptKeyword(QStringLiteral("in"))) {
            m_out += no + QStringLiteral(" in (");
            expect(Token::Open, QStringLiteral("("));
            // The first item is required, so an empty list "in ()" is refused.
            operand(depth + 1);
            while (peek().kind == Token::Comma) {
                ++m_pos;
                m_out += QStringLiteral(", ");
                operand(depth + 1);
            }
            expect(Token::Close, QStringLiteral(")"));
            m_out += u')';
        } else if (acceptKeyword(QStringLiteral("between"))) {
            m_out += no + QStringLiteral(" between ");
            // The bounds are operands, not expressions, so the "and" between them is left for this
            // branch. In "a between 1 and 5 and b = 2" the second "and" goes back to
            // conjunction().
            operand(depth);
            expectKeyword(QStringLiteral("and"));
            m_out += QStringLiteral(" and ");
            operand(depth);
        } else if (isKeyword(QStringLiteral("like")) || isKeyword(QStringLiteral("ilike"))) {
            m_out += no + u' ' + take().text.toLower() + u' ';
            operand(depth);
        } else if (acceptKeyword(QStringLiteral("is"))) {
            m_out += QStringLiteral(" is ");
            if (acceptKeyword(QStringLiteral("not")))
                m_out += QStringLiteral("not ");
            if (isKeyword(QStringLiteral("null")) || isKeyword(QStringLiteral("true"))
                || isKeyword(QStringLiteral("false")))
                m_out += take().text.toLower();
            else
                fail(peek(), QStringLiteral("dupa \"is\" se astepta null, true sau false"));
        } else if (negated) {
            fail(peek(), QStringLiteral("\"not\" nepotrivit"));
        }
    }

    void bind(const QVariant& value, db::ParamType type)
    {
        if (m_params.items().size() >= size_t(kMaxParams))
            fail(peek(), QStringLiteral("prea multe valori"));
        // Names follow the count of values already bound, w1 first, so placeholders in the output
        // and entries in the list stay in step.
        const QString name = QStringLiteral("w%1").arg(m_params.items().size() + 1);
        m_params.set(name, value, type);
        m_out += u':' + name;
    }

    void operand(int depth)
    {
        if (depth > kMaxDepth)
            fail(peek(), QStringLiteral("prea multe paranteze"));
        // The reference stays valid while m_pos moves on, because the token list no longer changes
        // once the constructor is done.
        const Token& t = peek();
        switch (t.kind) {
        case Token::Open:
            ++m_pos;
            m_out += u'(';
            // Contents are full expressions so that one branch serves both grouping and row
            // values: "(a, b) = (1, 2)" gives ("a", "b") = (:w1, :w2).
            expression(depth + 1);
            while (peek().kind == Token::Comma) {
                ++m_pos;
                m_out += QStringLiteral(", ");
                expression(depth + 1);
            }
            expect(Token::Close, QStringLiteral(")"));
            m_out += u')';
            return;
        case Token::Text:
            ++m_pos;
            bind(t.text, db::ParamType::Auto);
            return;
        case Token::Number:
            ++m_pos;
            bind(t.text, db::ParamType::Numeric);
            return;
        case Token::Operator:
            // A sign is accepted only directly before a number token, and both become one value:
            // "a = -5" binds -5 as a single numeric parameter.
            if (t.text == QLatin1String("-") && peek(1).kind == Token::Number) {
                const QString digits = peek(1).text;
                m_pos += 2;
                bind(u'-' + digits, db::ParamType::Numeric);
                return;
            }
            break;
        case Token::Word:
        case Token::QuotedWord: {
            if (t.kind == Token::Word) {
                const QString w = t.text.toLower();
                if (w == QLatin1String("null") || w == QLatin1String("true") || w == QLatin1String("false")) {
                    ++m_pos;
                    m_out += w;
                    return;
                }
                if (w == QLatin1String("case")) {
                    caseExpression(depth);
                    return;
                }
                // These words are refused by name instead of being looked up as columns. The check
                // covers bare words at the start of an operand; a quoted "from" goes on to
                // column().
                static const QSet<QString> refused{
                    QStringLiteral("select"), QStringLiteral("from"),   QStringLiteral("union"),
                    QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"),
                    QStringLiteral("drop"),   QStringLiteral("exists"), QStringLiteral("into"),
                    QStringLiteral("with"),   QStringLiteral("create"), QStringLiteral("alter"),
                    QStringLiteral("grant"),  QStringLiteral("copy"),   QStringLiteral("execute"),
                    QStringLiteral("and"),    QStringLiteral("or"),     QStringLiteral("where"),
                };
                if (refused.contains(w))
                    fail(t, QStringLiteral("cuvant nepermis \"%1\"").arg(t.text));
            }
            column();
            return;
        }
        default:
            break;
        }
        if (t.kind == Token::End)
            fail(t, QStringLiteral("conditia se termina prea devreme"));
        fail(t, QStringLiteral("text neasteptat \"%1\"").arg(t.text));
    }

    void caseExpression(int depth)
    {
        ++m_pos; // case
        m_out += QStringLiteral("case");
        // At least one "when" is needed, and the form "case x when ..." is not read. "case when a
        // = 1 then 2 else 3 end" gives case when "a" = :w1 then :w2 else :w3 end.
        if (!isKeyword(QStringLiteral("when")))
            fail(peek(), QStringLiteral("se astepta \"when\""));
        while (acceptKeyword(QStringLiteral("when"))) {
            m_out += QStringLiteral(" when ");
            expression(depth + 1);
            expectKeyword(QStringLiteral("then"));
            m_out += QStringLiteral(" then ");
            expression(depth + 1);
        }
        if (acceptKeyword(QStringLiteral("else"))) {
            m_out += QStringLiteral(" else ");
            expression(depth + 1);
        }
        expectKeyword(QStringLiteral("end"));
        m_out += QStringLiteral(" end");
    }

    // Returns the spelling from the column list, not the one in the text, since the name is quoted
    // afterwards and case then matters: Data_Doc finds data_doc. A quoted name must match exactly;
    // for a bare one the first match in the list wins.
    QString matchColumn(const Token& t) const
    {
        for (const QString& c : m_columns) {
            if (t.kind == Token::QuotedWord ? c == t.text : c.compare(t.text, Qt::CaseInsensitive) == 0)
                return c;
        }
        fail(t, QStringLiteral("coloana necunoscuta \"%1\"").arg(t.text));
    }

    void column()
    {
        Token name = take();
        if (peek().kind == Token::Dot) {
            // The qualifier is compared by the same rule as column names, then dropped: with the
            // relation doc, doc.data_doc is written as "data_doc".
            const bool sameRelation = name.kind == Token::QuotedWord
                                          ? name.text == m_relation
                                          : name.text.compare(m_relation, Qt::CaseInsensitive) == 0;
            if (!sameRelation)
                fail(name, QStringLiteral("coloana unei alte tabele \"%1\"").arg(name.text));
            ++m_pos;
            if (peek().kind != Token::Word && peek().kind != Token::QuotedWord)
                fail(peek(), QStringLiteral("se astepta un nume de coloana"));
            name = take();
        }
        // Checked before the lookup, so a call such as upper(x) is reported as a function and not
        // as an unknown column.
        if (peek().kind == Token::Open)
            fail(name, QStringLiteral("functiile nu sunt permise (\"%1\")").arg(name.text));
        m_out += quoted(matchColumn(name));
    }

    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    const QStringList& m_columns;
    const QString& m_relation;
    // Receives only fixed keywords and signs, quoted names from m_columns and parameter names.
    // Keep it so: appending token text that was not first matched against a known word, operator
    // or column would let request text into the SQL.
    QString m_out;
    db::Params m_params;
};

} // namespace

QString quoted(const QString& identifier)
{
    // Works on a copy, as replace() changes the string in place: a"b becomes "a""b".
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

SafeCondition translateWhere(const QString& text, const QStringList& columns, const QString& relation)
{
    return Reader(text, columns, relation).read();
}

} // namespace yrk::reportservice
