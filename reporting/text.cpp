#include "reporting/text.h"

#include <cmath>
#include <cstddef>

namespace report {

std::string fixed(double value, int digits) {
    if (std::isnan(value)) {
        return "–";
    }
    const double scale = std::pow(10.0, digits);
    const double r = std::round(std::fabs(value) * scale);
    const double whole = std::floor(r / scale);
    std::string text = value < 0 && r > 0 ? "-" : "";
    text.append(std::to_string(static_cast<long long>(whole)));
    if (digits > 0) {
        const std::string fraction = std::to_string(static_cast<long long>(r - whole * scale));
        text.append(1, '.');
        text.append(static_cast<std::size_t>(digits) - fraction.size(), '0');
        text.append(fraction);
    }
    return text;
}

std::string grouped(double value) {
    if (std::isnan(value)) {
        return "–";
    }
    const std::string digits = fixed(std::fabs(value), 0);
    std::string text = value < 0 && digits != "0" ? "-" : "";
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) {
            text.push_back(',');
        }
        text.push_back(digits[k]);
    }
    return text;
}

std::string withInterval(double value, double lo, double hi, int digits) {
    if (std::isnan(value)) {
        return "–";
    }
    if (std::isnan(lo) || std::isnan(hi)) {
        return fixed(value, digits).append(" (no interval)");
    }
    std::string text = fixed(value, digits);
    text.append(" [").append(fixed(lo, digits)).append(", ").append(fixed(hi, digits)).append("]");
    return text;
}

std::string coverageText(double coverage) {
    if (std::isnan(coverage)) {
        return "unknown coverage";
    }
    return std::to_string(static_cast<int>(std::floor(100.0 * coverage + 1e-9))) + " %";
}

}  // namespace report
