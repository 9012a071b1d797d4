/*
 * Gives the process one I/O hub: the constructor links its members to each other and lends their
 * addresses to the scene layer, and the destructor takes those addresses back.
 */
#include "app/ZRIO.h"

#include "scene/ZRSceneIO.h"

ZRIO* ZRIO::s_pInstance = nullptr;

ZRIO::ZRIO(ZRService* parent)
    : ZRService(parent),
      m_sqlite(this),
      m_cloudRes(this, 0),
      m_cloudGate(this, 1),
      m_update(this),
      m_http(this),
      m_touch(this)
{
    // Binds the strings by address, so names assigned later are seen without a second call.
    m_valueSystem.BindFileNames(&m_strPlayerFileName, &m_strServerFileName);
    m_cloudRes.SetDatabase(&m_sqlite);  // only the resource connection writes images
    s_pInstance = this;
    ZRSceneIO io;
    io.http = &m_http;
    io.resource = &m_cloudRes;
    io.platformCode = &m_nPlatformCode;
    io.platformFlag = &m_nPlatformFlag;
    io.platformTime = &m_uPlatformTime;
    io.gateway = &m_cloudGate;
    io.playerFileName = &m_strPlayerFileName;
    io.serverFileName = &m_strServerFileName;
    ZRSceneIO::Set(io);
}

ZRIO::~ZRIO()
{
    // A hub constructed later takes over the pointer, so an older one must not clear it or the
    // scene links.
    if (s_pInstance == this) {
        s_pInstance = nullptr;
        ZRSceneIO::Clear();
    }
}
