// Result: a value or a refusal with its class, and no value read out of a refusal.
#include "data/result.h"

#include <gtest/gtest.h>

#include <string>

namespace alpharange {
namespace {

TEST(Result, ARefusalKeepsItsMessageAndClass) {
    const Result<int> usage = Error{"'x' is not an energy", ErrorClass::Usage};
    EXPECT_FALSE(usage.ok());
    EXPECT_EQ(usage.error(), "'x' is not an energy");
    EXPECT_EQ(usage.errorClass(), ErrorClass::Usage);
    // Passed on to a Result of another type, unchanged.
    const Result<std::string> passed = usage.failure();
    EXPECT_EQ(passed.error(), usage.error());
    EXPECT_EQ(passed.errorClass(), ErrorClass::Usage);
    EXPECT_EQ(Result<void>(Error{"refused"}).errorClass(), ErrorClass::Refused);
    EXPECT_TRUE(Result<void>{}.ok());
}

TEST(ResultDeathTest, TheValueOfARefusalEndsTheProgramWithItsMessage) {
    const Result<double> refused = Error{"5000 MeV is outside the table"};
    EXPECT_DEATH((void)refused.value(), "value\\(\\) of a refused result: 5000 MeV is outside");
    EXPECT_DEATH((void)*refused, "5000 MeV is outside");
    Result<std::string> moved = Error{"no table is called 'watr'"};
    EXPECT_DEATH((void)std::move(moved).value(), "no table is called 'watr'");
}

}  // namespace
}  // namespace alpharange
