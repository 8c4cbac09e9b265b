#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace data {
class Dataset;
}

// What a list window's keyword search differs in.
struct KeywordSearchValues
{
    QString table;       // the table searched, and its captions in Transforms: "LinkMan"
    QStringList fields;  // the captions offered, in order
    QString dateField;   // the caption whose keyword is a date: "生日"
    QString recordNoun;  // in the messages: "联系人记录"
    // Choosing the date field sets the operator to "等于" and locks it.
    bool dateFieldLocksOperator = false;
};

// The search bar above a list window's grid: a field, an operator ("等于",
// "近似于", "是空", "非空"), the keyword, and "搜索", "复位", "打印". The search
// narrows the list dataset by one condition, with the keyword bound, never
// spliced into the statement; the narrowing stays until "复位" or the next
// search, also when the window is closed and opened again.
class KeywordSearchBar : public QWidget
{
    Q_OBJECT
public:
    enum Operator { Equal, Like, Empty, NotEmpty };

    KeywordSearchBar(KeywordSearchValues values, data::Dataset *list, QWidget *parent = nullptr);

    QComboBox *KeyList;      // 字段
    QComboBox *List;         // the operator
    QLineEdit *Key;          // 关键词语
    QPushButton *RzBitBtn1;  // 搜索
    QPushButton *RzBitBtn2;  // 复位
    QPushButton *RzBitBtn3;  // 打印

    // "Select * from <table>", what "复位" shows.
    QString fullStatement() const;

    void RzBitBtn1Click(); // the search
    void RzBitBtn2Click(); // 复位: every row again; a failure is not reported
    void ListChange();     // an operator chosen
    void KeyListChange();  // a field chosen

signals:
    void printRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void showEveryRow();

    KeywordSearchValues m_values;
    data::Dataset *m_list;
};
