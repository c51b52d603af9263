#pragma once
// How a failed request becomes the data layer's DioErrorModel:
//
//   no answer                                    ("Network error", 0)
//   a text body                                  (the text, status)
//   a JSON object with non-null "translations"   (translations[languageCode], status)
//   any other JSON object                        (detail, status)
//   a detail that is not a text, or a body that
//   cannot be read that way                      ("Unexpected error", 0)

#include "foundation/core/app_error.h"
#include "foundation/http/http_response.h"

#include <optional>

DioErrorModel mapHttpFailure(const std::optional<HttpResponse>& answer, const QString& languageCode);

// Whether the failure is the one of a request that got no answer at all.
bool isUnanswered(const DioErrorModel& error);
