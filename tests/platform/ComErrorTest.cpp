/*
 * Checks the per-thread error object that RaiseComError leaves for GetErrorInfo, and the texts for
 * system error codes. An object is left on a thread, taken once by that same thread, and is then
 * gone.
 */
#include "platform/ComError.h"
#include "platform/SystemMessage.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ComError, GetHandsTheObjectOverOnce)
{
    // RaiseComError answers the code it was given, so a caller can raise and return in one
    // statement.
    ASSERT_EQ(platform::RaiseComError(E_FAIL, L"source", L"what failed"), E_FAIL);
    std::shared_ptr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    std::wstring text;
    ASSERT_EQ(info->GetDescription(&text), S_OK);
    EXPECT_EQ(text, L"what failed");
    ASSERT_EQ(info->GetSource(&text), S_OK);
    EXPECT_EQ(text, L"source");
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
    EXPECT_EQ(info, nullptr);
}

TEST(ComError, ObjectsBelongToTheirThread)
{
    platform::RaiseComError(E_FAIL, L"main", L"main thread");
    // Starts as S_OK so that S_FALSE can only come from the call. The join makes the value safe to
    // read afterwards.
    HRESULT other = S_OK;
    std::thread([&other] {
        std::shared_ptr<IErrorInfo> info;
        other = GetErrorInfo(0, &info);
    }).join();
    EXPECT_EQ(other, S_FALSE);
    std::shared_ptr<IErrorInfo> info;
    EXPECT_EQ(GetErrorInfo(0, &info), S_OK);
}

TEST(ComError, ReservedMustBeZeroAndNullClears)
{
    std::shared_ptr<IErrorInfo> info;
    EXPECT_EQ(GetErrorInfo(1, &info), E_INVALIDARG);
    EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
    platform::RaiseComError(E_FAIL, L"s", L"d");
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
    EXPECT_TRUE(FAILED(E_FAIL));
    // S_FALSE means that there was nothing to fetch, yet it counts as success, so SUCCEEDED alone
    // doesn't prove that an object came back.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(SystemMessage, MapsKnownCodesToHostTexts)
{
    std::string text;
    ASSERT_TRUE(platform::SystemMessageText(2, &text, 1023));
    EXPECT_FALSE(text.empty());
    std::string denied;
    ASSERT_TRUE(platform::SystemMessageText(5, &denied, 1023));
    EXPECT_NE(denied, text);
    EXPECT_FALSE(platform::SystemMessageText(0xDEADBEEF, &text, 1023));
    // The last argument caps the length of the text.
    ASSERT_TRUE(platform::SystemMessageText(2, &text, 4));
    EXPECT_EQ(text.size(), 4u);
}
