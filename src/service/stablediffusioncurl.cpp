/*
 * Makes the libcurl HTTP client for the one-argument configure and passes it on.
 */
#include "curlhttpclient.h"
#include "stablediffusion.h"

void StableDiffusion::configure(const DeploymentSettings &settings)
{
    configure(settings, std::make_shared<CurlHttpClient>());
}
