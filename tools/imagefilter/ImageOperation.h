#pragma once

#include "runtime/core/BitmapData.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace imagefilter {

/// Where a parameter's default comes from.
enum class DefaultFrom { Value, CentreX, CentreY };

enum class ParameterKind { Integer, Number };

struct Parameter {
    const char* name;
    ParameterKind kind = ParameterKind::Number;
    double defaultValue = 0;
    DefaultFrom from = DefaultFrom::Value;
};

/// One effect the tool can apply to a picture: a DisplayObjectFilter operation, or one of its
/// colour matrices and kernels applied the way the display list applies them.
struct ImageOperation {
    const char* name;
    const char* description;
    std::vector<Parameter> parameters;
    std::function<std::shared_ptr<rt::BitmapData>(const rt::BitmapData&, const std::vector<double>&)> run;
};

/// Every operation, in the order `--list` shows them.
const std::vector<ImageOperation>& imageOperations();

/// The operation of that name, if any.
const ImageOperation* findImageOperation(std::string_view name);

/// The values of `operation`'s parameters from `texts` (missing ones take their defaults for
/// `picture`); none, with `error` set, when a text is not a number of the right kind or there are
/// too many.
std::optional<std::vector<double>> parseParameters(const ImageOperation& operation,
                                                   std::span<const std::string> texts,
                                                   const rt::BitmapData& picture, std::string& error);

} // namespace imagefilter
