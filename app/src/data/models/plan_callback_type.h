#pragma once
// The plan type named by the leading word of a callback text ("premium365days" -> premium).
// simple also stands for no plan or an ordinary plan.

#include <QString>

#include <optional>

enum class PlanCallbackType { demo, simple, premium, legend };

// "demo", "simple", "premium", "legend": what records write into JSON and table rows.
QString planCallbackTypeName(PlanCallbackType type);
// "PlanCallbackType.premium": the text form for logs.
QString planCallbackTypeText(PlanCallbackType type);

// A type word followed only by lower-case letters and digits gives that type; a bare type word
// gives that type; anything else (absent, "Premium", "premium_1", "premium-x", "premiumX") simple.
PlanCallbackType planCallbackTypeTryParse(const std::optional<QString>& text);
