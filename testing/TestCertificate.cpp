// Self-signed certificates for the TLS mode of the loopback HTTP peer.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

#include "testing/LoopbackHttpPeer.h"

namespace zrtest {

namespace {

// Builds an extension from OpenSSL's text form of its value. X509_add_ext stores a copy, so ext is
// freed here whether or not adding it worked.
bool AddExtension(X509* cert, int nid, const std::string& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate because it signs itself. The "hash" key
    // identifier is computed from the subject's public key, so that key must be set before this
    // runs.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Writes the certificate when cert is given, otherwise the private key, without encryption.
bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = cert != nullptr ? PEM_write_X509(f, cert) == 1
                                    : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose comes first in the test so that the file is closed even after a failed write; an
    // error while flushing counts as failure too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool MakeTestCertificate(const std::string& dir, const std::string& name, TestCertificate& out,
                         const std::string& extraDnsName)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (key == nullptr)
        return false;
    X509* cert = X509_new();
    bool ok = cert != nullptr;
    if (ok) {
        // X.509 counts versions from 0, so 2 means version 3, the one that allows extensions.
        X509_set_version(cert, 2);
        static long s_serial = 1;
        ASN1_INTEGER_set(X509_get_serialNumber(cert), s_serial++);
        // Starting an hour in the past tolerates clocks that differ a little; the end is 3600 * 24
        // seconds, one day, from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
        X509_set_pubkey(cert, key);
        X509_NAME* subject = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
        // Copies the subject name, so the CN entry must already be in it.
        X509_set_issuer_name(cert, subject);
        std::string san = "IP:127.0.0.1,IP:::1,DNS:localhost";
        if (!extraDnsName.empty())
            san += ",DNS:" + extraDnsName;
        // The chain stops at the first failure, and signing comes last because the signature
        // covers the extensions and all fields set above.
        ok = AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyEncipherment,keyCertSign") &&
             AddExtension(cert, NID_subject_key_identifier, "hash") &&
             AddExtension(cert, NID_subject_alt_name, san) && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        out.certPath = dir + "/" + name + ".crt";
        out.keyPath = dir + "/" + name + ".key";
        ok = WritePem(out.certPath, cert, nullptr) && WritePem(out.keyPath, nullptr, key);
    }
    // Both free functions accept null, so this also serves the case where X509_new failed.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace zrtest
