// The desktop attestation token: signed with the attestation key, valid now, renewed in time.
#include "desktopattestationprovider.h"
#include "hs256token.h"

#include <gtest/gtest.h>

TEST(DesktopAttestationProviderTest, TokenIsValidWhenAskedAndRenewedBeforeItExpires)
{
    const QByteArray key(64, 'd');
    double clock = 1'700'000'000.25;
    DesktopAttestationProvider provider(key, [&] { return clock; });
    for (double step : {0.0, 100.0, 100.0, 250.0, 1000.0}) {
        clock += step;
        const auto token = provider.currentToken(nullptr);
        ASSERT_TRUE(token);
        QString reason;
        const auto verified = Hs256Token::verify(*token, key, &reason);
        ASSERT_TRUE(verified) << reason.toStdString();
        EXPECT_TRUE(Hs256Token::withinWindow(verified->payload, clock, 0, &reason)) << "after " << step;
        // Still valid for a request signed now and checked a little later.
        EXPECT_TRUE(Hs256Token::withinWindow(verified->payload, clock + 60, 0, &reason)) << "after " << step;
    }
}

TEST(DesktopAttestationProviderTest, NoKeyNoToken)
{
    DesktopAttestationProvider provider({});
    QString error;
    EXPECT_EQ(provider.currentToken(&error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
}
