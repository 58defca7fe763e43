#pragma once
// The date box of every screen: the suite's day.month.year display with a
// calendar that drops down, named so that scripts and tests find it by the
// name the screen gives it.
//
// A whole date typed over the whole selection, into an empty box or pasted
// ("31.05.2026", "31052026", "31/05/2026", "1.5.26", "31.05.2026 10:00") is
// taken as typed and read once the clerk leaves the box, presses Enter, steps
// it or acts elsewhere: the day typed, never one cut to the month the box held
// before. A text that is no day (31.11.2026, letters) or an empty box that
// must hold a date is refused with a message naming the box: the box keeps
// the date it held, the text typed stays in it, selected for correction, and
// the keyboard stays there (Escape drops it). Typing into one part of the date (a day, a month)
// and the arrows work as in any date edit.

#include <QDateEdit>
#include <QString>
#include <functional>

namespace yrk::ui {

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The name the messages give the box: by default the text of its label
    // (its buddy, or the label its layout or its place puts beside it), else
    // its object name.
    void setCaption(const QString& caption) { m_caption = caption; }
    QString caption() const;

    // Whether a whole date is being typed and not read yet.
    bool isTyping() const { return m_typing; }
    // Reads what is being typed into the date: false when it was refused (the
    // clerk was told; the box holds its date and still shows the text typed,
    // selected). True when nothing is being typed.
    bool finishTyping();

signals:
    // The date changed by the clerk's hand (typed, stepped or picked in the
    // calendar), not by the program.
    void dateEdited(const QDate& date);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showsWholeDate() const;
    bool isBlank() const;
    void startTyping(const QString& text);
    void stopTyping();
    void applyToText(const std::function<void()>& edit);
    void forward(QKeyEvent* event);

    QString m_caption;
    bool m_typing = false;  // a whole date is being typed as free text
    bool m_reading = false; // the date typed is being set
};

// A date box shown as `format` ("dd.MM.yyyy" unless a screen asks for a month
// or a year alone), with the calendar, under `name`.
DateBox* dateBox(QWidget* parent, const char* name, const char* format = "dd.MM.yyyy");
DateBox* dateBox(QWidget* parent, const QString& name, const char* format = "dd.MM.yyyy");

} // namespace yrk::ui
