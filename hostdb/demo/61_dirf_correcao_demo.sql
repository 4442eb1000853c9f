-- What the DIRF form's correction tab, entry-invoice check and checking
-- report need on the demo: a logo for the head company, more retention
-- types to choose from, and withheld taxes of 2025 still without their
-- retention code (one IRRF line of 2025 already waits, see 50_dirf_demo).

UPDATE talvo_fis.empresa
   SET logotipo = decode('iVBORw0KGgoAAAANSUhEUgAAAKAAAAAwCAIAAAAZy+Y5AAAA0ElEQVR42u3cwQ2AIBAAQTuxI/uxPFuyAfXnTwkB4XDIVsDEB8o5zcuqgZtsAWABFmABVsfA+7bYzaGAL9HnbG5I4FdX0oGBM3QZxwDOpsUcALiILuNOgQvqMu4OuLguY8B3h5W2MoEr6aYbk6sIXFU30ZgcYAsw4Ca6KcbkAFuRgVXrHAwYMOCwwJ/pMvYEC7AAA3YObnxaBQy49Pdg76IBAwYMuFtgNzrGB3YnC7Djr3vRdE02yGySTBfKfDBgE/6A/aPDX3YEWIAFWID/3glUUutsvNtzFgAAAABJRU5ErkJggg==', 'base64')
 WHERE codigo_empresa = 1;

INSERT INTO talvo_fis.tipo_retencao_irrf (id_tipo_retencao_irrf, codigo_retencao, descricao, data_base_dirf) VALUES
    (6, 3280, 'Serviços pessoais prestados por cooperados', 'L'),
    (7, 8045, 'Comissões e corretagens pagas a pessoa jurídica', 'E');

-- An IRRF line of a natural-person supplier (an entry invoice to correct as
-- well) and a CSRF line of a legal entity, both of 2025.
UPDATE talvo_mat.tributacao_entrada SET id_tipo_retencao_irrf = NULL
 WHERE (sequencial_nota_entrada = 25000000 + 4 * 100 + 6 AND codigo_tipo_imposto = 5)
    OR (sequencial_nota_entrada = 25000000 + 2 * 100 + 7 AND codigo_tipo_imposto = 6);
