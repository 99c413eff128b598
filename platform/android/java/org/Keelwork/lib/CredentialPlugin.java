package org.Keelwork.lib;

import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.SecureRandom;
import java.util.Base64;
import java.util.HashMap;
import java.util.Map;
import javax.crypto.Cipher;
import javax.crypto.KeyGenerator;
import javax.crypto.SecretKey;
import javax.crypto.spec.GCMParameterSpec;

/**
 * Seals and opens the native credential store's secrets with AES-256-GCM, one
 * key per name, the name bound in as associated data. On the phone each key
 * is made in and never leaves the platform key store; this desktop stand-in
 * keeps the keys in memory for the VM's life, with the phone build's names
 * and signatures. Nothing here is logged.
 */
public final class CredentialPlugin {
    private static final String PREFIX = "ks1:";
    private static final int NONCE_BYTES = 12;
    private static final int TAG_BITS = 128;
    private static final Map<String, SecretKey> keys = new HashMap<>();
    private static final SecureRandom random = new SecureRandom();

    private CredentialPlugin() {}

    /** The sealed text of the secret under the name, or null when it cannot be sealed. */
    public static synchronized String seal(String name, String secret) {
        if (name == null || name.isEmpty() || secret == null) return null;
        try {
            SecretKey key = keys.get(name);
            if (key == null) {
                KeyGenerator generator = KeyGenerator.getInstance("AES");
                generator.init(256, random);
                key = generator.generateKey();
                keys.put(name, key);
            }
            byte[] nonce = new byte[NONCE_BYTES];
            random.nextBytes(nonce);
            Cipher cipher = Cipher.getInstance("AES/GCM/NoPadding");
            cipher.init(Cipher.ENCRYPT_MODE, key, new GCMParameterSpec(TAG_BITS, nonce));
            cipher.updateAAD(name.getBytes(StandardCharsets.UTF_8));
            byte[] body = cipher.doFinal(secret.getBytes(StandardCharsets.UTF_8));
            byte[] sealed = new byte[NONCE_BYTES + body.length];
            System.arraycopy(nonce, 0, sealed, 0, NONCE_BYTES);
            System.arraycopy(body, 0, sealed, NONCE_BYTES, body.length);
            return PREFIX + Base64.getEncoder().encodeToString(sealed);
        } catch (GeneralSecurityException e) {
            return null;
        }
    }

    /**
     * The secret of a sealed text, or null when it does not open: another
     * name's or a forgotten key, a damaged or a plain text.
     */
    public static synchronized String open(String name, String sealed) {
        if (name == null || sealed == null || !sealed.startsWith(PREFIX)) return null;
        SecretKey key = keys.get(name);
        if (key == null) return null;
        try {
            byte[] bytes = Base64.getDecoder().decode(sealed.substring(PREFIX.length()));
            if (bytes.length < NONCE_BYTES + TAG_BITS / 8) return null;
            Cipher cipher = Cipher.getInstance("AES/GCM/NoPadding");
            cipher.init(Cipher.DECRYPT_MODE, key, new GCMParameterSpec(TAG_BITS, bytes, 0, NONCE_BYTES));
            cipher.updateAAD(name.getBytes(StandardCharsets.UTF_8));
            byte[] plain = cipher.doFinal(bytes, NONCE_BYTES, bytes.length - NONCE_BYTES);
            return new String(plain, StandardCharsets.UTF_8);
        } catch (GeneralSecurityException | IllegalArgumentException e) {
            return null;
        }
    }

    /** Forgets the name's key: what was sealed under it no longer opens. */
    public static synchronized void erase(String name) {
        if (name != null) keys.remove(name);
    }
}
