#pragma once
#include <QValidator>

// Letters turn lower case as they are typed or pasted (names of station).
class LowerCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};
