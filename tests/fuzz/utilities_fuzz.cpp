// Differential fuzz target of the utilities: each input reaches isPrime on
// text, isPrime on an Integer or stepChange, as the tests call them, and each
// answer is compared with an oracle of its own; a difference aborts, with
// what differed on the error stream.
//
// An input is a selector byte and a body: selector % 3 picks
//   0  isPrime(body as text);
//   1  isPrime(the Integer of the body's first four bytes, little-endian,
//      missing bytes zero);
//   2  stepChange(first, second), where the body's first byte, modulo the
//      body's length, is where the body splits into the two texts (so the
//      second may be shorter than the first, or longer).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "program.hpp"

namespace {

// Primality by deterministic Miller-Rabin in 64-bit arithmetic: the bases
// 2, 3, 5 and 7 decide every n below 3,215,031,751, beyond the largest
// Integer; nothing here divides by trial. Every product is of two numbers
// below 2^32, so none overflows.
bool isPrimeOracle(std::int64_t value) {
  if (value < 2) {
    return false;
  }
  const auto n = static_cast<std::uint64_t>(value);
  for (const std::uint64_t small : {2U, 3U, 5U, 7U}) {
    if (n % small == 0) {
      return n == small;
    }
  }
  std::uint64_t odd = n - 1;
  int twos = 0;
  for (; odd % 2 == 0; odd /= 2) {
    ++twos;
  }
  for (const std::uint64_t base : {2U, 3U, 5U, 7U}) {
    // base^odd modulo n, by repeated squaring.
    std::uint64_t x = 1;
    std::uint64_t square = base;
    for (std::uint64_t exponent = odd; exponent > 0; exponent >>= 1U) {
      if ((exponent & 1U) != 0) {
        x = x * square % n;
      }
      square = square * square % n;
    }
    bool witness = x != 1 && x != n - 1;
    for (int i = 1; i < twos && witness; ++i) {
      x = x * x % n;
      witness = x != n - 1;
    }
    if (witness) {
      return false;
    }
  }
  return true;
}

// The message of the exception that `call` throws, or "" where it throws
// none: the library's own words, which the program passes on unchanged.
template <typename Call>
std::string messageOf(Call call) {
  try {
    call();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

// What isPrime on text answers, written anew from std::stoi's rules: the
// text ends at its first NUL, as c_str() makes it; C-locale white space is
// skipped; one sign; then the decimal digits. No digit read is
// std::invalid_argument, a number outside the Integer range
// std::out_of_range, each with what the library's std::stoi says for it.
std::string textOracle(const std::string& text) {
  static const std::string noNumber =
      "invalid_argument: " + messageOf([] { return std::stoi(""); });
  static const std::string outOfRange =
      "out_of_range: " + messageOf([] { return std::stoi("99999999999"); });
  std::size_t at = 0;
  const auto byte = [&text, &at] { return at < text.size() ? text[at] : '\0'; };
  while (byte() == ' ' || (byte() >= '\t' && byte() <= '\r')) {
    ++at;
  }
  const bool negative = byte() == '-';
  if (byte() == '+' || byte() == '-') {
    ++at;
  }
  if (byte() < '0' || byte() > '9') {
    return noNumber;
  }
  constexpr std::int64_t beyond = std::int64_t{std::numeric_limits<Integer>::max()} + 2;
  std::int64_t magnitude = 0;
  for (; byte() >= '0' && byte() <= '9'; ++at) {
    magnitude = std::min(beyond, (magnitude * 10) + (byte() - '0'));
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max()) {
    return outOfRange;
  }
  return isPrimeOracle(value) ? "true" : "false";
}

// What isPrime on text does: its answer, or the exception it lets through.
std::string textOutcome(const std::string& text) {
  try {
    return isPrime(text) ? "true" : "false";
  } catch (const std::invalid_argument& error) {
    return typeid(error) == typeid(std::invalid_argument)
               ? std::string("invalid_argument: ") + error.what()
               : std::string("another exception: ") + error.what();
  } catch (const std::out_of_range& error) {
    return typeid(error) == typeid(std::out_of_range)
               ? std::string("out_of_range: ") + error.what()
               : std::string("another exception: ") + error.what();
  } catch (const std::exception& error) {
    return std::string("another exception: ") + error.what();
  }
}

// stepChange's count, by a plain walk over the first text: a position
// counts where the second text is shorter or holds another byte.
Integer stepChangeOracle(const std::string& first, const std::string& second) {
  Integer count = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (i >= second.size() || first[i] != second[i]) {
      ++count;
    }
  }
  return count;
}

[[noreturn]] void differ(const char* what, const std::string& input, const std::string& got,
                         const std::string& expected) {
  std::cerr << what << " of \"" << input << "\" (" << input.size() << " bytes): " << got
            << ", expected " << expected << '\n';
  std::abort();
}

void checkText(const std::string& body) {
  const std::string got = textOutcome(body);
  const std::string expected = textOracle(body);
  if (got != expected) {
    differ("isPrime(text)", body, got, expected);
  }
}

void checkInteger(const std::string& body) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4 && i < body.size(); ++i) {
    bits |= std::uint32_t{static_cast<unsigned char>(body[i])} << (8 * i);
  }
  // The two's complement Integer of those bits.
  const std::int64_t value = bits > std::uint32_t{std::numeric_limits<Integer>::max()}
                                 ? static_cast<std::int64_t>(bits) - (std::int64_t{1} << 32)
                                 : static_cast<std::int64_t>(bits);
  const bool got = isPrime(static_cast<Integer>(value));
  if (got != isPrimeOracle(value)) {
    differ("isPrime(Integer)", std::to_string(value), got ? "true" : "false",
           got ? "false" : "true");
  }
}

void checkStepChange(const std::string& body) {
  if (body.empty()) {
    return;
  }
  const std::size_t split = static_cast<unsigned char>(body[0]) % body.size();
  const std::string first = body.substr(1, split);
  const std::string second = body.substr(1 + first.size());
  const Integer got = stepChange(first, second);
  const Integer expected = stepChangeOracle(first, second);
  if (got != expected) {
    differ("stepChange", first + "|" + second, std::to_string(got), std::to_string(expected));
  }
}

}  // namespace

// libFuzzer's entry, which the corpus's replay calls too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer's bytes, as text
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) {
    return 0;
  }
  const std::string body = input.substr(1);
  switch (static_cast<unsigned char>(input[0]) % 3) {
    case 0:
      checkText(body);
      break;
    case 1:
      checkInteger(body);
      break;
    default:
      checkStepChange(body);
      break;
  }
  return 0;
}
