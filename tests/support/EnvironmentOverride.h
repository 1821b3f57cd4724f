#pragma once
// Environment variables set for the life of an object, and a home folder of a
// test's own.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>

// Sets an environment variable for the life of the object; unset when empty.
class EnvironmentOverride {
  public:
    EnvironmentOverride(const char* name, const QByteArray& value)
        : mName(name), mHad(qEnvironmentVariableIsSet(name)), mOld(qgetenv(name)) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentOverride() {
        if (mHad)
            qputenv(mName, mOld);
        else
            qunsetenv(mName);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  private:
    const char* mName;
    bool mHad;
    QByteArray mOld;
};

// A fresh temporary home folder: HOME points at it and the XDG configuration
// and state folders are left to their defaults under it.
class TemporaryHome {
  public:
    TemporaryHome()
        : mHome("HOME", QFile::encodeName(mDir.path())), mConfig("XDG_CONFIG_HOME", {}),
          mState("XDG_STATE_HOME", {}) {}
    bool isValid() const { return mDir.isValid(); }
    // The folder, ending with "/".
    QString path() const { return mDir.path() + QLatin1Char('/'); }

  private:
    QTemporaryDir mDir;
    EnvironmentOverride mHome, mConfig, mState;
};
