#pragma once

// What the cloud tests share: the program's settings restored after each test, the fake cloud
// service with the settings pointing at it, and a folder of the test's own.

#include "fakes/FakeDropBox.h"
#include "framework/HvxSettings.h"
#include "support/TempDirTest.h"

#include <memory>

class CloudTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_saved = std::make_unique<TSettings>(*Settings);
        Settings->CatalogServerAddress.clear();
        Settings->HttpTimeout = 5000;
        cloud = std::make_unique<FakeDropBox>();
        cloud->UseForSettings();
    }
    void TearDown() override
    {
        cloud.reset();
        *Settings = *m_saved;
        TempDirTest::TearDown();
    }

    std::unique_ptr<FakeDropBox> cloud;

private:
    std::unique_ptr<TSettings> m_saved;
};

// A database folder of the cloud layout: root, "/", the identity, a blank, the name.
inline QString DatabaseFolder(const QString& AGuid, const QString& AName)
{
    return QStringLiteral("/Brightwold/Zentaro/SyncFiles/") + AGuid + QLatin1Char(' ') + AName;
}

inline constexpr char GuidA[] = "0F6C3A52-8E0B-4E33-9C51-6B9E2B1D7A01";
inline constexpr char GuidB[] = "7D1E9B40-2C3A-4F7B-8A66-1F0C5E9D4B02";
inline constexpr char GuidC[] = "A4B2C3D4-5E6F-4A1B-9C2D-3E4F5A6B7C03";
