#include "http/PercentEncoding.h"
#include "http/UrlComponents.h"

#include <gtest/gtest.h>

using namespace quorvex;

TEST(PercentEncode, EscapesExactlyTheUnsafeCharactersWithUpperCaseDigits) {
    EXPECT_EQ(PercentEncode("a b+c#d%e*f<g>h?i=j&k/l"), "a%20b%2Bc%23d%25e%2Af%3Cg%3Eh?i=j&k/l");
    EXPECT_EQ(PercentEncode("\xB2\xE2"), "%B2%E2");
    EXPECT_EQ(PercentEncode("\xD6\xD0"), "%D6%D0");
    EXPECT_EQ(PercentEncode(""), "");
}

TEST(PercentEncode, ControlBytesAreEscapedButDeleteAndPunctuationAreNot) {
    EXPECT_EQ(PercentEncode(std::string("\x00\x01\x1F", 3)), "%00%01%1F");
    EXPECT_EQ(PercentEncode("\x7F"), "\x7F");
    EXPECT_EQ(PercentEncode("\x80\xFF"), "%80%FF");
    const std::string kept = "!\"$&'(),-./:;=?@[\\]^_`{|}~09AZaz";
    EXPECT_EQ(PercentEncode(kept), kept);
}

TEST(CrackURL, SplitsEveryPieceAndDecodesEscapes) {
    TURLComponents parts;
    ASSERT_TRUE(
        CrackURL("https://us%20er:p%40ss@example.com:8443/dir/a%20b.exe?q=1%202#top", parts));
    EXPECT_EQ(parts.Scheme, "https");
    EXPECT_EQ(parts.HostName, "example.com");
    EXPECT_EQ(parts.Port, 8443);
    EXPECT_EQ(parts.UserName, "us er");
    EXPECT_EQ(parts.Password, "p@ss");
    EXPECT_EQ(parts.UrlPath, "/dir/a b.exe");
    EXPECT_EQ(parts.ExtraInfo, "?q=1 2#top");
}

TEST(CrackURL, PlusInTheQueryStaysAPlus) {
    TURLComponents parts;
    ASSERT_TRUE(CrackURL("http://h/p?a+b%20c%2B", parts));
    EXPECT_EQ(parts.ExtraInfo, "?a+b c+");
}

TEST(CrackURL, WithoutSchemeIsHttpWithDefaultPort) {
    TURLComponents parts;
    ASSERT_TRUE(CrackURL("example.com/x", parts));
    EXPECT_EQ(parts.Scheme, "http");
    EXPECT_EQ(parts.Port, 80);
    EXPECT_EQ(parts.UrlPath, "/x");
    EXPECT_EQ(parts.ExtraInfo, "");
    ASSERT_TRUE(CrackURL("https://example.com", parts));
    EXPECT_EQ(parts.Port, 443);
}

TEST(CrackURL, FileURLHasAPathAndNoHost) {
    TURLComponents parts;
    ASSERT_TRUE(CrackURL("file:///tmp/some%20file.bin", parts));
    EXPECT_EQ(parts.Scheme, "file");
    EXPECT_EQ(parts.HostName, "");
    EXPECT_EQ(parts.UrlPath, "/tmp/some file.bin");
}

TEST(CrackURL, FailureLeavesTheOutputsAlone) {
    TURLComponents parts;
    parts.HostName = "untouched";
    EXPECT_FALSE(CrackURL("http://", parts));
    EXPECT_FALSE(CrackURL("http://host:99999/", parts));
    EXPECT_FALSE(CrackURL("http://example.com/" + std::string(3000, 'a'), parts));
    EXPECT_EQ(parts.HostName, "untouched");
}

TEST(CrackURL, IPv6LiteralHostIsTheAddressWithoutItsBrackets) {
    TURLComponents parts;
    ASSERT_TRUE(CrackURL("http://[::1]:8080/x", parts));
    EXPECT_EQ(parts.HostName, "::1");
    EXPECT_EQ(parts.Port, 8080);
}

TEST(EncodeURLPath, EscapesWhatAPathCannotCarryAndKeepsTheRest) {
    EXPECT_EQ(EncodeURLPath("/a b/c?d#e%f"), "/a%20b/c%3Fd%23e%25f");
    EXPECT_EQ(EncodeURLPath("/\xE4\xB8\xAD\"<>"), "/%E4%B8%AD%22%3C%3E");
    const std::string kept = "/AZaz09-._~!$&'()*+,;=:@/";
    EXPECT_EQ(EncodeURLPath(kept), kept);
    TURLComponents parts;
    ASSERT_TRUE(CrackURL("http://h/dir/a%20b%3F.bin", parts));
    EXPECT_EQ(EncodeURLPath(parts.UrlPath), "/dir/a%20b%3F.bin");
}
