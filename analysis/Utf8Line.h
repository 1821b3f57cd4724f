#pragma once
// One short line of UTF-8 text (the detail text's lines, a map marker's info
// window) written into a fixed buffer without printf: the same digits as the
// printf forms named below, at a fraction of their cost when millions of lines
// are written. Every piece is far shorter than the buffer; a line longer than
// it is cut.
#include "settings/DateTimeValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

class Utf8Line {
  public:
    void text(std::string_view s) {
        const std::size_t n = std::min(s.size(), room());
        std::memcpy(mAt, s.data(), n);
        mAt += n;
    }
    // A literal: copied at its known length when it fits.
    template <std::size_t N> void text(const char (&s)[N]) {
        if (N - 1 <= room()) {
            std::memcpy(mAt, s, N - 1);
            mAt += N - 1;
        } else {
            text(std::string_view(s, N - 1));
        }
    }
    void ch(char c) {
        if (mAt < mBuffer + sizeof mBuffer) *mAt++ = c;
    }
    // Like "%.Wd" for the non-negative values of a date and time.
    void digits(int value, int width) {
        char d[12];
        int n = 0;
        unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
        do {
            d[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        for (int i = n; i < width; ++i)
            ch('0');
        while (n > 0)
            ch(d[--n]);
    }
    // Like "%Wd": right-aligned in W places.
    void padded(int value, int width = 0) {
        char d[16];
        const auto end = std::to_chars(d, d + sizeof d, value).ptr;
        pad(static_cast<int>(end - d), width);
        text(std::string_view(d, static_cast<std::size_t>(end - d)));
    }
    // Like "%W.Pf": correctly rounded to P places, right-aligned in W.
    void fixed(double value, int precision, int width = 0) {
        char d[330]; // the largest double has 309 digits before the point
        const int n = fixedDigits(d, sizeof d, value, precision);
        pad(n, width);
        text(std::string_view(d, static_cast<std::size_t>(n)));
    }
    // "yyyy/mm/dd hh:nn:ss", or "yyyy/mm/dd hh:nn" without the seconds.
    void dateTime(const DateTimeValue& time, bool seconds = true) {
        const std::int64_t day = time.dayNumber();
        int y = 0, mo = 0, d = 0;
        DateTimeValue::civilFromDays(day, y, mo, d);
        const std::int64_t ms = time.milliseconds() - day * DateTimeValue::kMsPerDay;
        digits(y, 4);
        ch('/');
        digits(mo, 2);
        ch('/');
        digits(d, 2);
        ch(' ');
        digits(static_cast<int>(ms / DateTimeValue::kMsPerHour), 2);
        ch(':');
        digits(static_cast<int>(ms / DateTimeValue::kMsPerMinute % 60), 2);
        if (!seconds) return;
        ch(':');
        digits(static_cast<int>(ms / DateTimeValue::kMsPerSecond % 60), 2);
    }
    std::string_view view() const { return {mBuffer, static_cast<std::size_t>(mAt - mBuffer)}; }

  private:
    // "%.Pf" of the value into out; its length. A value below 2^31 units of
    // the last place (2,147 at six places), the coordinates of a record among
    // them, is scaled to those units in one multiplication: that is off the
    // exact product by less than 2.4e-7 of a unit, so it rounds as the exact
    // value does unless it lies within 1e-6 of a half, when the general
    // conversion decides.
    static int fixedDigits(char* out, std::size_t size, double value, int precision) {
        static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
        static constexpr std::uint64_t kUnits[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
        if (precision >= 1 && precision <= 6 && std::isfinite(value)) {
            const double units = std::fabs(value) * kScale[precision];
            const double whole = std::floor(units);
            const double fraction = units - whole;
            if (units < 2147483648.0 && std::fabs(fraction - 0.5) > 1e-6) {
                const std::uint64_t n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
                char* at = out;
                if (std::signbit(value)) *at++ = '-';
                at = std::to_chars(at, out + size, n / kUnits[precision]).ptr;
                *at++ = '.';
                std::uint64_t rest = n % kUnits[precision];
                for (int i = precision - 1; i >= 0; --i, rest /= 10)
                    at[i] = static_cast<char>('0' + rest % 10);
                return static_cast<int>(at + precision - out);
            }
        }
        auto r = std::to_chars(out, out + size, value, std::chars_format::fixed, precision);
        if (r.ec != std::errc()) {
            const int n = std::snprintf(out, size, "%.*f", precision, value);
            r.ptr = out + std::clamp(n, 0, static_cast<int>(size) - 1);
        }
        return static_cast<int>(r.ptr - out);
    }

    std::size_t room() const { return static_cast<std::size_t>(mBuffer + sizeof mBuffer - mAt); }

    void pad(int length, int width) {
        for (int i = length; i < width; ++i)
            ch(' ');
    }

    char mBuffer[256];
    char* mAt = mBuffer;
};
