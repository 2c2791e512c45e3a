#pragma once

#include <optional>

#include <QLineEdit>

// The amount box of the prize rules dialogs. It shows the stored amount and takes
// no typing until the person starts to type: then it switches to entry mode, seven
// digit places shown as "_", all empty, and the amount is the seven digits typed.
class AmountBox : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountBox(QWidget* parent = nullptr);

    void showAmount(qint64 amount);
    bool inEntryMode() const { return m_entry; }
    // The amount the box holds; empty while a place of entry mode is unfilled.
    std::optional<qint64> amount() const;

signals:
    // After every key typed in entry mode.
    void entryChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enterEntryMode();
    bool m_entry = false;
};
